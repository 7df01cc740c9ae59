/*
 * Holds the windows that finish an operation. The first is a yield table with a button that writes
 * real yields into the products. The second is a payment list whose rows are marked in memory and
 * then sent to payables, each with a confirmed due date. The third is a date-range query of
 * production pieces. At static initialization the file fills the shared operation link set with
 * callbacks that open the yield window and the payment list and check for pending payments. The
 * twin classes differ from their base windows only in names.
 */
#include "production/receivingwindows.h"

#include "data/database.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/operationlinks.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/receivingdata.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include "data/clientdataset.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Aviso = QStringLiteral("Aviso");

// Runs once while the program's static objects are built, so other code can open these windows and
// check pending payments through OperationLinks without naming these classes.
const bool linked = [] {
    OperationLinkSet &links = OperationLinks();
    links.openYield = [](QWidget *parent, int operationId) {
        ShowModalAndFree<TfrmRend>(operationId, parent);
    };
    links.openPaymentList = [](QWidget *parent) { ShowModalAndFree<TListaPagar>(parent); };
    links.hasPendingPayments = [] { return HasPendingPayments(DMconexao::current().conexao); };
    return true;
}();

QMenuBar *closingMenu(QDialog *window)
{
    // The menu's single "Fechar" action rejects the dialog, the same as closing it.
    auto *menu = new QMenuBar(window);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("actFechar"));
    QObject::connect(close, &QAction::triggered, window, &QDialog::reject);
    return menu;
}

// The order here is the model's column order: column 0 carries only the check mark, columns 1 to 8
// follow the switch in data(), and the last column, TOTAL_PAGAR, falls to its default.
const QStringList PaymentColumns = {QStringLiteral("PAGAR"),        QStringLiteral("ID"),
                                    QStringLiteral("DESCRICAO"),    QStringLiteral("QTD"),
                                    QStringLiteral("CUSTO"),        QStringLiteral("DATA_ENVIO"),
                                    QStringLiteral("DATA_ENTREGA"), QStringLiteral("ENTREGUES"),
                                    QStringLiteral("RESPONSAVEL"),  QStringLiteral("TOTAL_PAGAR")};

} // namespace

TfrmRend::TfrmRend(int operationId, QWidget *parent)
    : QDialog(parent), m_operation(operationId), m_grid(new QTableWidget(0, 3, this))
{
    // Refers to linked from the window's code so the variable counts as used.
    Q_UNUSED(linked);
    setObjectName(QStringLiteral("frmRend"));
    setWindowTitle(QStringLiteral("Aproveitamento"));
    resize(480, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(closingMenu(this));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("REF"),
                                       QStringLiteral("RENDIMENTO ANTERIOR KG"),
                                       QStringLiteral("RENDIMENTO_ATUAL KG")});
    // The grid is read-only and filled once below; it is not refreshed after
    // AtualizarEstoqueClick, because that closes the window.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 180);
    layout->addWidget(m_grid);
    QPushButton *update =
        NamedButton(this, "btnAtualizarEstoque", QStringLiteral("ATUALIZAR ESTOQUE"));
    layout->addWidget(update);
    connect(update, &QPushButton::clicked, this, Guarded(this, &TfrmRend::AtualizarEstoqueClick));
    CentreWindow(this);
    ApplyWindowColour(this);
    // One row per YieldLine, in ReadYields' order by reference line ID; the third column uses
    // YieldText, so it is empty for lines with no weight share.
    for (const YieldLine &line : ReadYields(DMconexao::current().conexao, m_operation)) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(line.ref));
        m_grid->setItem(row, 1, new QTableWidgetItem(line.previous));
        m_grid->setItem(row, 2, new QTableWidgetItem(YieldText(line)));
    }
}

void TfrmRend::AtualizarEstoqueClick()
{
    // The count WriteYields returns is dropped, and the dialog is accepted whether or not any
    // product changed.
    WriteYields(DMconexao::current().conexao, m_operation);
    accept();
}

PendingPaymentModel::PendingPaymentModel(QObject *parent) : QAbstractTableModel(parent) {}

void PendingPaymentModel::reload(Connection &connection)
{
    // Marks are cleared along with the rows, so a reload starts with nothing marked.
    beginResetModel();
    m_rows = ReadPendingPayments(connection);
    m_marked.clear();
    endResetModel();
}

void PendingPaymentModel::toggle(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    const int id = m_rows.at(row).id;
    // remove returns false when the ID was not marked, which turns this into a toggle.
    if (!m_marked.remove(id)) {
        m_marked.insert(id);
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// IDs come out in row order, not in the order they were marked, and only for rows still loaded.
QList<int> PendingPaymentModel::marked() const
{
    QList<int> ids;
    for (const PendingPayment &row : m_rows) {
        if (m_marked.contains(row.id)) {
            ids.append(row.id);
        }
    }
    return ids;
}

int PendingPaymentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PendingPaymentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(PaymentColumns.size());
}

QVariant PendingPaymentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const PendingPayment &row = m_rows.at(index.row());
    // Column 0 answers only the check state and gives nothing for display, so the view draws a
    // bare check box.
    if (index.column() == 0) {
        return role == Qt::CheckStateRole
                   ? QVariant(m_marked.contains(row.id) ? Qt::Checked : Qt::Unchecked)
                   : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (index.column()) {
    case 1:
        return row.id;
    case 2:
        return row.description;
    case 3:
        return row.quantity;
    case 4:
        return row.cost;
    case 5:
        return BrazilianDateText(row.sent);
    case 6:
        return BrazilianDateText(row.delivered);
    case 7:
        return row.received;
    case 8:
        return row.responsible;
    default:
        return row.totalToPay;
    }
}

// Horizontal captions come from PaymentColumns; anything else goes to the base class.
QVariant PendingPaymentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < PaymentColumns.size()) {
        return PaymentColumns.at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

TListaPagar::TListaPagar(QWidget *parent)
    : QDialog(parent), m_model(new PendingPaymentModel(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("ListaPagar"));
    setWindowTitle(QStringLiteral("Lista de Produtos a Pagar"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(2, 200);
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);
    QPushButton *send =
        NamedButton(this, "btnLancarSelecionados", QStringLiteral("Lançar Selecionados"));
    layout->addWidget(send);
    // A click on any cell of a row toggles that row's mark.
    connect(m_grid, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { m_model->toggle(index.row()); }));
    connect(send, &QPushButton::clicked, this,
            Guarded(this, &TListaPagar::LancarSelecionadosClick));
    CentreWindow(this);
    ApplyWindowAppearance(this, QStringLiteral("image/icone.ico"));
    m_model->reload(DMconexao::current().conexao);
}

bool TListaPagar::eventFilter(QObject *watched, QEvent *event)
{
    // The space bar marks the current row, as a click does.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        RunGuarded([this] { m_model->toggle(m_grid->currentIndex().row()); });
        // Returning true keeps the space key from reaching the grid.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TListaPagar::LancarSelecionadosClick()
{
    Connection &db = DMconexao::current().conexao;
    const QList<int> marked = m_model->marked();
    // With nothing marked there is no prompt and no write.
    if (marked.isEmpty()) {
        return;
    }
    const QString cash = PaymentCashName(db);
    // Without a cash name nothing is sent, and the warning asks for one to be registered.
    if (cash.isEmpty()) {
        Dialogs().warning(Aviso, QStringLiteral("Cadastre um caixa com nível de acesso acima de "
                                                "2 para as contas a pagar da produção"));
        return;
    }
    const QDate today = QDate::currentDate();
    QList<PaymentOrder> orders;
    for (int id : marked) {
        std::optional<QDate> due;
        // Asks until it gets a valid date or a cancel, suggesting 15 days after today; an invalid
        // entry warns and asks again, and a cancel skips only this operation.
        while (!due) {
            const std::optional<QString> typed = Dialogs().inputBox(
                QStringLiteral("Confirmar data de Vencimento"),
                QStringLiteral("Data de Vencimento"), BrazilianDateText(today.addDays(15)));
            if (!typed) {
                break;
            }
            const QDate date = ParseBrazilianDate(typed->trimmed());
            if (date.isValid()) {
                due = date;
            } else {
                Dialogs().warning(Aviso, QStringLiteral("Data inválida: ") + *typed);
            }
        }
        if (due) {
            orders.append({id, *due});
        }
    }
    // When every prompt was cancelled, nothing is sent and no success message appears.
    if (orders.isEmpty()) {
        return;
    }
    SendToPayables(db, orders, cash, today);
    // Re-reads the list, which also clears every mark.
    m_model->reload(db);
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    if (operations.isActive()) {
        // The current operation's ID is kept across the refresh and located again, so the
        // operations grid stays on the same record; an empty dataset keeps nothing to locate.
        const QVariant current =
            operations.isEmpty() ? QVariant() : operations.value(QStringLiteral("ID"));
        operations.refresh();
        if (current.isValid()) {
            operations.locate(QStringLiteral("ID"), current);
        }
    }
    Dialogs().information(QStringLiteral("Enviado com Sucesso!"));
}

TListaPagarFaccao::TListaPagarFaccao(QWidget *parent) : TListaPagar(parent)
{
    // Differs from the base window only in its object name.
    setObjectName(QStringLiteral("ListaPagarFaccao"));
}

TfrmFiltroproducao::TfrmFiltroproducao(QWidget *parent)
    : QDialog(parent), m_start(new QDateEdit(QDate::currentDate(), this)),
      m_end(new QDateEdit(QDate::currentDate(), this))
{
    setObjectName(QStringLiteral("frmFiltroproducao"));
    setWindowTitle(QStringLiteral("Consultar Produção"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(closingMenu(this));
    m_start->setObjectName(QStringLiteral("dtInicial"));
    m_end->setObjectName(QStringLiteral("dtFinal"));
    // Both edits start on today, open a calendar and show dd/MM/yyyy.
    for (QDateEdit *date : {m_start, m_end}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    layout->addWidget(new QLabel(QStringLiteral("Data inicial"), this));
    layout->addWidget(m_start);
    layout->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    layout->addWidget(m_end);
    QPushButton *filter = NamedButton(this, "btnFiltrar", QStringLiteral("Filtrar"));
    layout->addWidget(filter);
    connect(filter, &QPushButton::clicked, this, Guarded(this, &TfrmFiltroproducao::FiltrarClick));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TfrmFiltroproducao::FiltrarClick()
{
    // Shows the piece count with both dates included; a start after the end matches no line, so
    // the query gives 0.
    Dialogs().information(QString::number(
        ProductionPieces(DMconexao::current().conexao, m_start->date(), m_end->date())));
}

TfrmFiltroproducaoFaccao::TfrmFiltroproducaoFaccao(QWidget *parent) : TfrmFiltroproducao(parent)
{
    // Only the object name and the title differ from the base window.
    setObjectName(QStringLiteral("frmFiltroproducaoFaccao"));
    setWindowTitle(QStringLiteral("frmFiltroproducaoFaccao"));
}
