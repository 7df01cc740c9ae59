/*
 * Provides two dialogs for exchanging goods from one sale. TfrmTrocaProd lists the sale's lines
 * from the dataset SharedDataSet names CDSitens. Moving to a line runs followLine, which filters
 * the CDShistTrocaVend history to that sale and that line's product. followExchange then locks the
 * buttons and the quantity column while the current exchange row has a STATUS above 0. Picking a
 * product from the Vendas picker records an exchange, lets TfrmCorTrocaVenda set its colour when
 * the product has COR rows, and selects the new row. Quantity edits stay in the history dataset
 * until storeEdits sends them, which Atualizar and Finalizar each do first.
 */
#include "sales/trocaprod.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/sharedops.h"
#include "sales/corpedidovenda.h"
#include "sales/exchangedata.h"
#include "sales/saledata.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With autoDefault off, the QDialog never makes this button its default, so pressing Enter in a
// grid or in the search field does not click it.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAutoDefault(false);
    return push;
}

// Keeps the picker to sector Vendas. It is applied on opening and passed again with every search,
// so typing never brings in products of other sectors.
const QString SalesSector = QStringLiteral("SETOR=") + FilterLiteral(QStringLiteral("Vendas"));

} // namespace

// The three datasets are references looked up by name through SharedDataSet, so the dialog does
// not own them. Their filters and current rows stay as the dialog leaves them.
TfrmTrocaProd::TfrmTrocaProd(Connection &connection, int saleId, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_saleId(saleId),
      m_items(SharedDataSet(QStringLiteral("CDSitens"))),
      m_history(SharedDataSet(QStringLiteral("CDShistTrocaVend"))),
      m_products(SharedDataSet(StockProductsDataSet))
{
    setObjectName(QStringLiteral("frmTrocaProd"));
    setWindowTitle(QStringLiteral("Troca de Mercadoria"));
    resize(980, 600);

    m_lines = new DBGrid(this);
    m_lines->setObjectName(QStringLiteral("DBGrid1"));
    m_lines->setDataSet(&m_items);
    QList<DBGridColumn> lineColumns;
    for (const char *field :
         {"ID", "REF", "ITEM", "QUANT", "VALOR_UNI", "VALOR_TOTAL", "ID_COR", "COR"}) {
        lineColumns << DBGridColumn::text(QLatin1String(field));
    }
    m_lines->setColumns(lineColumns);
    m_lines->setReadOnly(true);
    m_lines->setRowSelect(true);

    m_exchanges = new DBGrid(this);
    m_exchanges->setObjectName(QStringLiteral("DBGrid2"));
    m_exchanges->setDataSet(&m_history);
    QList<DBGridColumn> historyColumns;
    for (const char *field : {"REF", "ITEM", "QTD", "V_UNI", "V_TOTAL", "DT_TROCA"}) {
        DBGridColumn column = DBGridColumn::text(QLatin1String(field));
        // Only QTD can be edited in the history grid. Its edits stay in m_history until storeEdits
        // sends them.
        column.readOnly = QLatin1String(field) != QLatin1String("QTD");
        historyColumns << column;
    }
    m_exchanges->setColumns(historyColumns);
    // The filter turns the Delete key in the history grid into deleteExchange.
    m_exchanges->installEventFilter(this);

    m_picker = new QWidget(this);
    m_picker->setObjectName(QStringLiteral("Panel1"));
    m_search = new QLineEdit(m_picker);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_productGrid = new DBGrid(m_picker);
    m_productGrid->setObjectName(QStringLiteral("DBGrid3"));
    m_productGrid->setDataSet(&m_products);
    m_productGrid->setColumns({DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                               DBGridColumn::text(QStringLiteral("ITEM"), QString(), 260)});
    m_productGrid->setReadOnly(true);
    m_productGrid->setRowSelect(true);
    auto *pickerLayout = new QVBoxLayout(m_picker);
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Pesquisar:"), m_picker));
    searchLine->addWidget(m_search);
    pickerLayout->addLayout(searchLine);
    pickerLayout->addWidget(m_productGrid);
    // The picker stays hidden until Trocar Mercadoria shows it, and it hides again once an
    // exchange is recorded.
    m_picker->hide();

    m_exchange = button(QStringLiteral("Trocar Mercadoria"), "Button1", this);
    m_finish = button(QStringLiteral("Finalizar"), "Button2", this);
    m_update = button(QStringLiteral("Atualizar"), "Button3", this);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Compra nº %1").arg(saleId), this);
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title);
    layout->addWidget(m_lines, 1);
    layout->addWidget(new QLabel(QStringLiteral("Histórico de Troca de Produtos"), this));
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_exchanges, 1);
    middle->addWidget(m_picker, 1);
    layout->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Excluir - pressione a tecla DEL"), this));
    bottom->addStretch(1);
    bottom->addWidget(m_exchange);
    bottom->addWidget(m_update);
    bottom->addWidget(m_finish);
    layout->addLayout(bottom);

    connect(m_exchange, &QPushButton::clicked, this, Guarded(this, &TfrmTrocaProd::Button1Click));
    connect(m_finish, &QPushButton::clicked, this, Guarded(this, &TfrmTrocaProd::Button2Click));
    connect(m_update, &QPushButton::clicked, this, Guarded(this, &TfrmTrocaProd::Button3Click));
    connect(m_productGrid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmTrocaProd::pickProduct));
    connect(m_search, &QLineEdit::textChanged, this, Guarded(this, &TfrmTrocaProd::Edit1Change));
    connect(&m_items, &ClientDataSet::currentChanged, this, &TfrmTrocaProd::followLine);
    connect(&m_history, &ClientDataSet::currentChanged, this, &TfrmTrocaProd::followExchange);
    // A refresh or refilter resets the history, which may not move its current row, so reset also
    // reruns followExchange to keep the buttons in step.
    connect(&m_history, &ClientDataSet::reset, this, &TfrmTrocaProd::followExchange);

    CentreWindow(this);
    ApplyWindowColour(this);
    // followLine is called directly so that the history is filtered and the buttons are set even
    // if first() raises no currentChanged.
    RunGuarded([this] {
        ApplyFilter(m_products, SalesSector);
        m_items.first();
        followLine();
    });
}

TfrmTrocaProd::~TfrmTrocaProd() = default;

void TfrmTrocaProd::followLine()
{
    RunGuarded([this] {
        // With no current line (recNo below 0), or with a null ID_PROD, the product is taken as 0.
        // For sale 17 on a line of product 42, the history filter compares ID_VENDA with 17 and
        // ID_PROD with 42.
        const QVariant product =
            m_items.recNo() >= 0 ? m_items.value(QStringLiteral("ID_PROD")) : QVariant(0);
        ApplyFilter(m_history, QStringLiteral("ID_VENDA=") + FilterLiteral(m_saleId) +
                                   QStringLiteral(" AND ID_PROD=") +
                                   FilterLiteral(product.isNull() ? QVariant(0) : product));
        followExchange();
    });
}

void TfrmTrocaProd::followExchange()
{
    // A row counts as applied when its STATUS is above 0. For example, STATUS 1 disables the three
    // buttons and makes the grid read-only, while STATUS 0 re-enables them. With an inactive
    // history or no current row, everything stays enabled.
    const bool applied = m_history.isActive() && m_history.recNo() >= 0 &&
                         m_history.value(QStringLiteral("STATUS")).toInt() > 0;
    m_exchange->setEnabled(!applied);
    m_finish->setEnabled(!applied);
    m_update->setEnabled(!applied);
    m_exchanges->setReadOnly(applied);
}

void TfrmTrocaProd::Button1Click()
{
    m_picker->show();
    m_search->setFocus();
}

void TfrmTrocaProd::Edit1Change()
{
    // Filters the ITEM column by the typed text and keeps the sector condition, so clearing the
    // text returns to every Vendas product.
    FilterLike(m_products, QStringLiteral("ITEM"), m_search->text(), SalesSector);
}

void TfrmTrocaProd::pickProduct()
{
    // Needs both a current sale line and a current product. Without either, the double click does
    // nothing.
    if (m_items.recNo() < 0 || m_products.recNo() < 0) {
        return;
    }
    // The box proposes 1. Cancelling gives no value, and nothing is recorded. The typed text goes
    // to RecordExchange as it is.
    const std::optional<QString> answer = Dialogs().inputBox(
        QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), QStringLiteral("1"));
    if (!answer) {
        return;
    }
    ExchangeInput input;
    input.saleId = m_saleId;
    input.lineProductId = m_items.value(QStringLiteral("ID_PROD")).toInt();
    input.takenProductId = m_products.value(QStringLiteral("ID")).toInt();
    input.quantity = *answer;
    input.user = LoggedUserName();
    // The returned ID names the new exchange row. It is used to set the colour and to select the
    // row afterwards.
    const int exchange = RecordExchange(m_connection, input);
    m_picker->hide();
    // The colour dialog opens only when the taken product has at least one COR row. Closing it
    // without a choice leaves the exchange without a colour.
    const bool coloured =
        SelectValue(m_connection, QStringLiteral("select count(*) from COR where ID_PROD = ?"),
                    {input.takenProductId})
            .toInt() > 0;
    if (coloured) {
        TfrmCorTrocaVenda colours(m_connection, input.takenProductId, this);
        colours.exec();
        if (const std::optional<int> colour = colours.chosenColour()) {
            SetExchangeColour(m_connection, exchange, *colour);
        }
    }
    // The refresh brings the new row into the history, and locate then makes it the current row,
    // which also updates the buttons.
    m_history.refresh();
    m_history.locate(QStringLiteral("ID"), exchange);
}

bool TfrmTrocaProd::storeEdits()
{
    // Posts an edit still in progress first, so the quantity being typed is counted among the
    // modified rows.
    if (m_history.state() != ClientDataSet::State::Browse) {
        m_history.post();
    }
    // Each row's new quantity is stored by itself: an applied row refuses it.
    for (int row = 0; row < m_history.recordCount(); ++row) {
        // Only rows that rowStatus reports as Modified are sent, each through its own
        // UpdateExchangeQuantity call, with QTD as text.
        if (m_history.rowStatus(row) == ClientDataSet::RowStatus::Modified &&
            m_history.value(row, QStringLiteral("STATUS")).toInt() == 0) {
            UpdateExchangeQuantity(m_connection,
                                   m_history.value(row, QStringLiteral("ID")).toInt(),
                                   m_history.value(row, QStringLiteral("QTD")).toString());
        }
    }
    // Once sent, the local changes are dropped, and the refresh reloads what the database stored
    // for each row.
    m_history.cancelUpdates();
    m_history.refresh();
    return true;
}

void TfrmTrocaProd::Button3Click()
{
    storeEdits();
    Dialogs().information(QStringLiteral("Atualizado Com sucesso"));
}

void TfrmTrocaProd::Button2Click()
{
    // Edits are stored before the question, so answering no still keeps them.
    storeEdits();
    if (!Dialogs().question(QStringLiteral("ALERTA"),
                            QStringLiteral("DESEJA FINALIZAR ESSA TROCA?"))) {
        return;
    }
    // A SaleRefused error shows its own message instead of the success message. Either way, the
    // history is refreshed and followLine reapplies the filter and the button state.
    try {
        FinishExchange(m_connection, m_saleId);
        Dialogs().information(QStringLiteral("Finalizado com Sucesso"));
    } catch (const SaleRefused &refused) {
        Dialogs().information(refused.message());
    }
    m_history.refresh();
    followLine();
}

void TfrmTrocaProd::deleteExchange()
{
    // With no current exchange row, Delete does nothing.
    if (m_history.recNo() < 0) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja realmente excluir?"))) {
        return;
    }
    // A refused deletion shows its message. The refresh and followExchange run in both cases, so
    // the buttons follow whichever row is current afterwards.
    try {
        DeleteExchange(m_connection, m_history.value(QStringLiteral("ID")).toInt());
    } catch (const SaleRefused &refused) {
        Dialogs().information(refused.message());
    }
    m_history.refresh();
    followExchange();
}

bool TfrmTrocaProd::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the Delete key, so the grid does not handle it too. Every other
    // event goes on to QDialog.
    if (watched == m_exchanges && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        RunGuarded([this] { deleteExchange(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog owns its dataset, parented to it, which lists the COR rows of productId through the
// Pidcor parameter.
TfrmCorTrocaVenda::TfrmCorTrocaVenda(Connection &connection, int productId, QWidget *parent)
    : QDialog(parent), m_colours(new ClientDataSet(&connection, this))
{
    setObjectName(QStringLiteral("frmCorTrocaVenda"));
    setWindowTitle(QStringLiteral("frmCorTrocaVenda"));
    resize(470, 330);
    m_colours->setCommandText(QStringLiteral("select * from cor where id_prod = :Pidcor"));
    m_colours->setParam(QStringLiteral("Pidcor"), productId);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_colours);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("COR"), QString(), 150),
                        DBGridColumn::text(QStringLiteral("TAM"), QString(), 60),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 70),
                        DBGridColumn::flag(QStringLiteral("STATUS"), QString(), 70)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    // The filter maps Space to marking a row and Return or Enter to choosing.
    m_grid->installEventFilter(this);
    m_markAll = new QCheckBox(QStringLiteral("Marcar todos"), this);
    m_markAll->setObjectName(QStringLiteral("CheckBox1"));
    auto *close = button(QStringLiteral("Fechar"), "Button1", this);
    auto *layout = new QVBoxLayout(this);
    auto *hints = new QHBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("Duplo clique para escolher cor"), this));
    hints->addWidget(new QLabel(QStringLiteral("ou pressione ENTER"), this));
    hints->addStretch(1);
    layout->addLayout(hints);
    layout->addWidget(new QLabel(QStringLiteral("Tecla espaço para selecionar cor."), this));
    layout->addWidget(m_grid, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(m_markAll);
    options->addStretch(1);
    options->addWidget(close);
    layout->addLayout(options);
    connect(m_markAll, &QCheckBox::clicked, this,
            Guarded(this, &TfrmCorTrocaVenda::CheckBox1Click));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A single click toggles the mark of the clicked row.
    connect(m_grid, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { toggleMark(index.row()); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded([this](const QModelIndex &index) {
                // A double click marks the row only when it is not already marked (STATUS 0 or
                // below), so the toggle cannot unmark it before choose runs. An invalid index goes
                // straight to choose.
                if (index.isValid() &&
                    m_colours->value(index.row(), QStringLiteral("STATUS")).toInt() <= 0) {
                    toggleMark(index.row());
                }
                choose();
            }));
    CentreWindow(this);
    ApplyWindowColour(this);
    // The query runs only after the grid is bound to the dataset.
    RunGuarded([this] { m_colours->open(); });
}

TfrmCorTrocaVenda::~TfrmCorTrocaVenda() = default;

void TfrmCorTrocaVenda::toggleMark(int row)
{
    // choose and the double-click check treat a row as marked when its STATUS is above 0.
    ToggleColourMark(*m_colours, row);
}

void TfrmCorTrocaVenda::CheckBox1Click()
{
    // Sets or clears the marks on every row, following the checkbox's new state.
    MarkAllColours(*m_colours, m_markAll->isChecked());
}

void TfrmCorTrocaVenda::choose()
{
    // Takes the first marked row in row order. For example, with STATUS 0, 1, 1 in rows 0 to 2,
    // row 1's ID is chosen. With no marked row, the dialog stays open and chosenColour stays
    // empty.
    for (int row = 0; row < m_colours->recordCount(); ++row) {
        if (m_colours->value(row, QStringLiteral("STATUS")).toInt() > 0) {
            m_chosen = m_colours->value(row, QStringLiteral("ID")).toInt();
            accept();
            return;
        }
    }
}

bool TfrmCorTrocaVenda::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space) {
            // Space toggles the current row, found by recNo. Return and the keypad's Enter both
            // choose. Both keys are consumed.
            RunGuarded([this] { toggleMark(m_colours->recNo()); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { choose(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
