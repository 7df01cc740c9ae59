/*
 * Implements the two stock-movement dialogs. TFInalizarOp runs the raw-material write-off while it
 * is being constructed and reports leftovers through ShowWriteOffResult; its button only accepts.
 * TfrmProducaoEstoque browses the operation's REF_OP lines joined with ESTOQUE. Each time the
 * current line changes, lineChanged reopens the product's stock colours (COR) and the operation's
 * production colours (COR_OP) for that product. LancarClick saves the transfers typed in the
 * colour grid and calls the virtual launchLine within one action. The Faccao subclass overrides
 * lineChanged to hide the production grid and prefill transfers, and overrides launchLine to use
 * the production launch and report each colour's new stock.
 */
#include "production/producaoestoquewindow.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "production/rawmaterialdata.h"
#include "production/stocklaunchdata.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ShowWriteOffResult(const WriteOffResult &result)
{
    // Each already written-off line gets its own box, and the stop message, if any, comes last.
    for (const QString &line : result.alreadyDone) {
        Dialogs().information(QStringLiteral("Este produto já foi dado baixa -") + line);
    }
    if (!result.stoppedMessage.isEmpty()) {
        Dialogs().information(result.stoppedMessage);
    }
}

TFInalizarOp::TFInalizarOp(int operationId, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FInalizarOp"));
    setWindowTitle(QStringLiteral("Finalizar Operação"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Operação Finalizada com Sucesso!"), this);
    text->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(text);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    layout->addWidget(close);
    ApplyWindowColour(this);
    CentreWindow(this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The write-off runs while the dialog is still being built, before the caller can show it, so
    // its message boxes appear before the window itself.
    RunGuarded([&] {
        ShowWriteOffResult(WriteOffRawMaterial(DMconexao::current().conexao, operationId));
    });
}

// Only the object name differs; the write-off is the one the base constructor already ran.
TFInalizarOpFaccao::TFInalizarOpFaccao(int operationId, QWidget *parent)
    : TFInalizarOp(operationId, parent)
{
    setObjectName(QStringLiteral("FInalizarOpFaccao"));
}

TfrmProducaoEstoque::TfrmProducaoEstoque(int operationId, QWidget *parent)
    : QDialog(parent), m_operation(operationId),
      m_lines(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_colours(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_productionColours(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_sentDate(new QLabel(this)),
      m_coloursTitle(new QLabel(QStringLiteral("CORES EM ESTOQUE"), this)),
      m_productionTitle(new QLabel(QStringLiteral("CORES DA PRODUÇÃO"), this)),
      m_colourGrid(new DBGrid(this)), m_productionGrid(new DBGrid(this))
{
    setObjectName(QStringLiteral("frmProducaoEstoque"));
    setWindowTitle(QStringLiteral("Lançar produção no estoque"));
    resize(760, 520);
    m_lines->setCommandText(
        QStringLiteral("select * from ref_op inner join estoque ON estoque.id = ref_op.id_prod  "
                       "where ref_op.id_op = :Pidop order by ref_op.ID"));
    m_lines->setTableName(QStringLiteral("REF_OP"));
    m_lines->setParam(QStringLiteral("Pidop"), operationId);
    // Pidcor is filled with the current line's ID_PROD, and xx1/xx2 with the operation and that
    // product, each time lineChanged runs.
    m_colours->setCommandText(
        QStringLiteral("select * from cor where id_prod = :Pidcor order by ID"));
    m_productionColours->setCommandText(
        QStringLiteral("select * from cor_op  where id_op = :xx1 AND id_prod = :xx2 order by ID"));

    auto *layout = new QVBoxLayout(this);
    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(m_lines);
    navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    layout->addWidget(navigator);
    auto *line = new QGridLayout;
    const auto field = [&](int column, const char *name, const QString &title,
                           const char *fieldName) {
        auto *box = new DBEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setDataField(m_lines, QLatin1String(fieldName));
        box->setReadOnly(true);
        line->addWidget(new QLabel(title, this), 0, column);
        line->addWidget(box, 1, column);
    };
    field(0, "edtRef", QStringLiteral("REF"), "REF");
    field(1, "edtQtd", QStringLiteral("QTD"), "RECEBIDA");
    field(2, "edtTotal", QStringLiteral("TOTAL"), "TOTAL");
    m_sentDate->setObjectName(QStringLiteral("lblDataEnvio"));
    line->addWidget(m_sentDate, 1, 3);
    layout->addLayout(line);

    layout->addWidget(m_coloursTitle);
    m_colourGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_colourGrid->setDataSet(m_colours);
    // In the stock colour grid only TRANSFER can be typed. Code, colour, size and stock are
    // read-only, and inserting is off, so rows come only from COR.
    DBGridColumn stock = DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("ESTOQUE"), 80);
    stock.readOnly = true;
    DBGridColumn code = DBGridColumn::text(QStringLiteral("COD"), QString(), 60);
    code.readOnly = true;
    DBGridColumn colour = DBGridColumn::text(QStringLiteral("COR"), QString(), 160);
    colour.readOnly = true;
    DBGridColumn size = DBGridColumn::text(QStringLiteral("TAM"), QString(), 50);
    size.readOnly = true;
    m_colourGrid->setColumns(
        {code, colour, size, stock,
         DBGridColumn::text(QStringLiteral("TRANSFER"), QStringLiteral("QTD/ TRANF"), 90)});
    m_colourGrid->setAllowInsert(false);
    // The filter catches the Delete key on this grid; see eventFilter.
    m_colourGrid->installEventFilter(this);
    layout->addWidget(m_colourGrid);
    layout->addWidget(m_productionTitle);
    m_productionGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_productionGrid->setDataSet(m_productionColours);
    m_productionGrid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                                  DBGridColumn::text(QStringLiteral("COR"), QString(), 160),
                                  DBGridColumn::text(QStringLiteral("RECEBIDO"), QString(), 90)});
    m_productionGrid->setReadOnly(true);
    layout->addWidget(m_productionGrid);
    auto *launch = new QPushButton(QStringLiteral("LANÇAR NO ESTOQUE"), this);
    launch->setObjectName(QStringLiteral("btnLancar"));
    layout->addWidget(launch);

    ApplyWindowAppearance(this, QString());
    CentreWindow(this);
    // Moving between lines through the navigator reloads both colour grids for that line's
    // product.
    connect(m_lines, &ClientDataSet::currentChanged, this,
            Guarded(this, &TfrmProducaoEstoque::lineChanged));
    connect(launch, &QPushButton::clicked, this, Guarded(this, &TfrmProducaoEstoque::LancarClick));
    connect(m_productionGrid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmProducaoEstoque::ProductionColourDblClick));
    // lineChanged is then called directly so the colour grids follow the first line as the window
    // opens.
    m_lines->open();
    lineChanged();
}

// With no line, productId is 0 and both colour datasets are reopened for product 0. Titles and
// grids are shown only when the product has COR rows, so a line without stock colours hides both
// grids.
void TfrmProducaoEstoque::lineChanged()
{
    const bool any = !m_lines->isEmpty();
    const int productId = any ? m_lines->value(QStringLiteral("ID_PROD")).toInt() : 0;
    // Each dataset is closed before its parameters change and reopened afterwards, so its query
    // runs again with the new values.
    m_colours->close();
    m_colours->setParam(QStringLiteral("Pidcor"), productId);
    m_colours->open();
    m_productionColours->close();
    m_productionColours->setParam(QStringLiteral("xx1"), m_operation);
    m_productionColours->setParam(QStringLiteral("xx2"), productId);
    m_productionColours->open();
    m_sentDate->setText(QStringLiteral("Data de envio para estoque: ") +
                        (any ? m_lines->text(QStringLiteral("DT_ENVIO_ESTOQUE")) : QString()));
    const bool coloured = !m_colours->isEmpty();
    for (QWidget *widget : std::initializer_list<QWidget *>{m_coloursTitle, m_productionTitle,
                                                            m_colourGrid, m_productionGrid}) {
        widget->setVisible(coloured);
    }
}

void TfrmProducaoEstoque::LancarClick()
{
    if (m_lines->isEmpty()) {
        return;
    }
    const int lineId = m_lines->value(QStringLiteral("ID")).toInt();
    Connection &connection = DMconexao::current().conexao;
    StockLaunch launched;
    RunAction(connection, [&] {
        // An edit still pending in the colour grid is posted first so the typed transfer is
        // included in applyUpdates. With NoErrorAllowed and throwIfRefused, a refused change ends
        // the action before launchLine is reached.
        if (m_colours->state() != ClientDataSet::State::Browse) {
            m_colours->post();
        }
        m_colours->applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        launched = launchLine(lineId);
    });
    // The line list is read again after the launch and the cursor is put back on the same row
    // number, and lineChanged then reloads the colours. After the message the cursor steps to the
    // next line, so lines can be launched one after another.
    const int row = m_lines->recNo();
    m_lines->refresh();
    m_lines->moveTo(row);
    lineChanged();
    Dialogs().information(QStringLiteral("Estoque Atualizado com Sucesso!"));
    m_lines->next();
}

StockLaunch TfrmProducaoEstoque::launchLine(int lineId)
{
    return LaunchIntoStock(DMconexao::current().conexao, lineId);
}

// A double-click passes the current line's product and the clicked COR_OP row's colour name and
// RECEBIDO text to AddProductionColour, then reloads both colour lists.
void TfrmProducaoEstoque::ProductionColourDblClick()
{
    if (m_productionColours->isEmpty() || m_lines->isEmpty()) {
        return;
    }
    AddProductionColour(DMconexao::current().conexao,
                        m_lines->value(QStringLiteral("ID_PROD")).toInt(),
                        m_productionColours->text(QStringLiteral("COR")),
                        m_productionColours->text(QStringLiteral("RECEBIDO")));
    lineChanged();
    Dialogs().information(QStringLiteral("OK"));
}

void TfrmProducaoEstoque::DeleteColourKey()
{
    if (m_colours->isEmpty()) {
        return;
    }
    // Only a COR row that DeleteEmptyColour accepts is removed. On refusal the lists are not
    // reloaded.
    if (!DeleteEmptyColour(DMconexao::current().conexao,
                           m_colours->value(QStringLiteral("ID")).toInt())) {
        Dialogs().information(QStringLiteral("Não foi possivel excluir esse registro"));
        return;
    }
    lineChanged();
    Dialogs().information(QStringLiteral("Registro excluido com sucesso!"));
}

bool TfrmProducaoEstoque::eventFilter(QObject *watched, QEvent *event)
{
    // Delete removes a colour only while the grid holds no QLineEdit child, so Delete pressed
    // while typing a transfer still edits the text. A handled key is consumed.
    if (watched == m_colourGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        !m_colourGrid->findChild<QLineEdit *>()) {
        RunGuarded([this] { DeleteColourKey(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfrmProducaoEstoqueFaccao::TfrmProducaoEstoqueFaccao(int operationId, QWidget *parent)
    : TfrmProducaoEstoque(operationId, parent)
{
    setObjectName(QStringLiteral("frmProducaoEstoqueFaccao"));
    // TOTAL is rebound to RECEBIDA, so it shows the same field as QTD.
    if (auto *total = findChild<DBEdit *>(QStringLiteral("edtTotal"))) {
        total->setDataField(m_lines, QStringLiteral("RECEBIDA"));
    }
    // The base constructor's call ran the base lineChanged, because a virtual call inside a
    // constructor does not reach the derived override. It is repeated here so the override's
    // hiding and prefill apply at opening.
    lineChanged();
}

void TfrmProducaoEstoqueFaccao::lineChanged()
{
    TfrmProducaoEstoque::lineChanged();
    // The production grid and its title are found by object name and label text and hidden after
    // the base has set them visible.
    for (QWidget *widget : findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name == QStringLiteral("DBGrid2") ||
            (qobject_cast<QLabel *>(widget) &&
             qobject_cast<QLabel *>(widget)->text() == QStringLiteral("CORES DA PRODUÇÃO"))) {
            widget->setVisible(false);
        }
    }
    if (m_lines->isEmpty() || m_colours->isEmpty()) {
        return;
    }
    // Offered, not saved: "LANÇAR NO ESTOQUE" writes what the grid then holds.
    const QMap<int, int> transfers = ProductionTransfers(
        DMconexao::current().conexao, m_lines->value(QStringLiteral("ID")).toInt());
    // Transfers are keyed by stock colour ID. If the map gives colour 12 the value 30, the row
    // with ID 12 gets TRANSFER 30. Rows missing from the map read 0 and are left untouched. Posts
    // stay local until LancarClick applies them.
    for (int row = 0; row < m_colours->recordCount(); ++row) {
        m_colours->moveTo(row);
        const int pieces = transfers.value(m_colours->value(QStringLiteral("ID")).toInt());
        if (pieces > 0) {
            m_colours->edit();
            m_colours->setValue(QStringLiteral("TRANSFER"), pieces);
            m_colours->post();
        }
    }
    // The cursor goes back to the first colour after the loop has walked it through every row.
    m_colours->first();
}

StockLaunch TfrmProducaoEstoqueFaccao::launchLine(int lineId)
{
    const StockLaunch launched = LaunchProductionIntoStock(DMconexao::current().conexao, lineId);
    Connection &connection = DMconexao::current().conexao;
    for (const LaunchedColour &colour : launched.colours) {
        // Each colour's new stock is queued with afterCommit rather than shown at once, giving one
        // box per launched colour.
        connection.afterCommit([colour] {
            Dialogs().information(colour.colour + QStringLiteral(": ") +
                                  QString::number(colour.stock));
        });
    }
    return launched;
}
