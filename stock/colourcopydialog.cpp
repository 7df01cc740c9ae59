/*
 * Copies colour rows from a chosen source product to a target product. The target is the product
 * that was current in the shared CDSestoque dataset when the dialog opened. The source is given by
 * ID in the edit box (Button1 or Enter) or by double-clicking the product list that "..." opens.
 * Its colours load into a local dataset, and rows are ticked by clicking them. INSERIR DADOS
 * inserts every ticked row as a new COR row for the target inside one RunAction call and
 * recomputes the target's totals. It then refreshes the shared CDScusto and CDScor datasets if
 * they are open.
 */
#include "stock/colourcopydialog.h"

#include "data/configini.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only code, name and size are carried over. The new row gets a fresh ID and the target's ID_PROD,
// and its stock fields are left out.
struct ColourCopy
{
    QVariant code;
    QVariant name;
    QVariant size;
};

} // namespace

// Both local datasets are children of this dialog on the shared connection, so they are deleted
// with it and never move the cursors of the shared datasets.
TfrmPesquisaCor::TfrmPesquisaCor(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_productList(new ClientDataSet(&m_conexao, this)),
      m_colourList(new ClientDataSet(&m_conexao, this))
{
    setupUi();
    FormCreate();
}

TfrmPesquisaCor::~TfrmPesquisaCor() = default;

void TfrmPesquisaCor::setupUi()
{
    setObjectName(QStringLiteral("frmPesquisaCor"));
    setWindowTitle(QStringLiteral("Localizar Cores"));
    m_productList->setObjectName(QStringLiteral("CDSprodutos"));
    m_productList->setCommandText(QStringLiteral("select * from ESTOQUE "));
    m_productList->setFetchOnDemand(true);
    m_colourList->setObjectName(QStringLiteral("CDScores"));
    // :Pid is set by loadColours before each open, so the grid only ever holds one source
    // product's colours.
    m_colourList->setCommandText(QStringLiteral("select * from COR  where id_prod = :Pid"));

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    m_search = menu->addMenu(QStringLiteral("Pesquisar"));
    QAction *byRef = m_search->addAction(QStringLiteral("por Ref.:"));
    connect(byRef, &QAction::triggered, this, Guarded(this, &TfrmPesquisaCor::PorRefClick));
    // The search belongs to the list of products, shown by "...".
    m_search->menuAction()->setVisible(false);

    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    auto *caption = new QLabel(QStringLiteral("ID"), this);
    caption->setBuddy(m_edit1);
    m_button1 = new QPushButton(QStringLiteral("Busca por Codigo do Produto"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(QStringLiteral("..."), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setMaximumWidth(32);
    m_button3 = new QPushButton(QStringLiteral("INSERIR DADOS"), this);
    m_button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *button : {m_button1, m_button2, m_button3}) {
        button->setAutoDefault(false);
    }

    m_dbGrid2 = new DBGrid(this);
    m_dbGrid2->setObjectName(QStringLiteral("DBGrid2"));
    m_dbGrid2->setDataSet(m_productList);
    m_dbGrid2->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                           DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                           DBGridColumn::text(QStringLiteral("ITEM"), QString(), 220)});
    m_dbGrid2->setReadOnly(true);
    m_dbGrid2->setRowSelect(true);
    // Hidden until "..." opens the product list; a double click on a product hides it again
    // together with the Pesquisar menu.
    m_dbGrid2->setVisible(false);

    m_dbGrid1 = new DBGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(m_colourList);
    // STATUS is shown as a tick column headed ADD. DBGrid1CellClick flips it, and Button3Click
    // copies each row where it is above 0.
    m_dbGrid1->setColumns({DBGridColumn::flag(QStringLiteral("STATUS"), QStringLiteral("ADD"), 40),
                           DBGridColumn::text(QStringLiteral("COD"), QString(), 70),
                           DBGridColumn::text(QStringLiteral("COR"), QString(), 160),
                           DBGridColumn::text(QStringLiteral("TAM"), QString(), 40)});
    // A click anywhere on the row ticks it; nothing is typed here.
    m_dbGrid1->setReadOnly(true);
    m_dbGrid1->setRowSelect(true);

    auto *search = new QHBoxLayout;
    search->addWidget(caption);
    search->addWidget(m_edit1);
    search->addWidget(m_button1);
    search->addWidget(m_button2);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(search);
    layout->addWidget(m_dbGrid2, 1);
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_button3, 0, Qt::AlignRight);
    resize(480, 420);

    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &TfrmPesquisaCor::Button1Click));
    connect(m_button2, &QPushButton::clicked, this, Guarded(this, &TfrmPesquisaCor::Button2Click));
    connect(m_button3, &QPushButton::clicked, this, Guarded(this, &TfrmPesquisaCor::Button3Click));
    connect(m_dbGrid2, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmPesquisaCor::DBGrid2DblClick));
    connect(m_dbGrid1, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { DBGrid1CellClick(index.row()); }));
}

void TfrmPesquisaCor::FormCreate()
{
    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::ProgramIcon));
    ClientDataSet &products = DMconexao::current().dataset(QStringLiteral("CDSestoque"));
    // The target is fixed here, so moving to another product in the stock window later does not
    // change where the copies go; with CDSestoque closed it is a null QVariant.
    m_target = products.isActive() ? products.value(QStringLiteral("ID")) : QVariant();
}

void TfrmPesquisaCor::loadColours(const QVariant &product)
{
    try {
        // Closing first makes the open below run the query again with the new :Pid; any ticks on
        // the previous rows are dropped with them.
        m_colourList->close();
        m_colourList->setParam(QStringLiteral("Pid"), product);
        m_colourList->open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmPesquisaCor::Button1Click()
{
    bool ok = false;
    // Text that is not a whole number, such as "12a" or a blank box, gives a null Int parameter
    // instead of 0; "id_prod = NULL" matches no row, so the grid comes back empty.
    const int product = m_edit1->text().trimmed().toInt(&ok);
    loadColours(ok ? QVariant(product) : QVariant(QMetaType(QMetaType::Int)));
}

void TfrmPesquisaCor::Button2Click()
{
    try {
        if (!m_productList->isActive()) {
            // The list is opened once; later clicks only show it again at its current position.
            m_productList->open();
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    m_dbGrid2->setVisible(true);
    m_search->menuAction()->setVisible(true);
}

void TfrmPesquisaCor::DBGrid2DblClick()
{
    // A negative recNo means there is no current product, as in an empty list, so nothing loads
    // and the list stays open.
    if (m_productList->recNo() < 0) {
        return;
    }
    loadColours(m_productList->value(QStringLiteral("ID")));
    m_dbGrid2->setVisible(false);
    m_search->menuAction()->setVisible(false);
}

void TfrmPesquisaCor::DBGrid1CellClick(int row)
{
    // The clicked grid row also becomes the dataset's current row before STATUS is read and
    // changed.
    if (!m_colourList->isActive() || !m_colourList->moveTo(row)) {
        return;
    }
    // Marks live in this copy of the rows only; nothing is written.
    const bool ticked = m_colourList->value(QStringLiteral("STATUS")).toInt() > 0;
    // Any value above 0 counts as ticked: 1 or 2 becomes 0, while 0 or a null value becomes 1.
    m_colourList->setValue(QStringLiteral("STATUS"), ticked ? 0 : 1);
    m_colourList->post();
}

void TfrmPesquisaCor::PorRefClick()
{
    const QString question = QStringLiteral("Digite a Ref.:");
    // A cancelled or blank answer does nothing, and so does a search before "..." has opened the
    // product list.
    const std::optional<QString> ref = Dialogs().inputBox(question, question, QString());
    if (ref && !ref->isEmpty() && m_productList->isActive()) {
        // On a match, the list's current row moves to that product, and a double click then loads
        // its colours.
        m_productList->locate(QStringLiteral("REF"), *ref, true, true);
    }
}

void TfrmPesquisaCor::Button3Click()
{
    // Rows are read by index without moving the cursor. With the colour list closed, nothing is
    // copied, but the refreshes and the success message still follow.
    QList<ColourCopy> copies;
    if (m_colourList->isActive()) {
        const int rows = m_colourList->recordCount();
        for (int row = 0; row < rows; ++row) {
            if (m_colourList->value(row, QStringLiteral("STATUS")).toInt() > 0) {
                copies.append({m_colourList->value(row, QStringLiteral("COD")),
                               m_colourList->value(row, QStringLiteral("COR")),
                               m_colourList->value(row, QStringLiteral("TAM"))});
            }
        }
    }
    try {
        // Every insert and the recomputation run in this single RunAction call. A DbError from any
        // of them reaches the catch below, which also skips the refreshes.
        RunAction(m_conexao, [&] {
            for (const ColourCopy &copy : std::as_const(copies)) {
                // A new ID is drawn for each copied row, and ID_PROD is always the target, never
                // the product the colours were read from.
                ExecSql(m_conexao,
                        QStringLiteral("insert into COR (ID, ID_PROD, COD, COR, TAM) "
                                       "values (?, ?, ?, ?, ?)"),
                        {NextId(m_conexao, QStringLiteral("COR")), m_target, copy.code, copy.name,
                         copy.size});
            }
            // Colours without stock: the product now holds what they hold.
            if (!copies.isEmpty() && !m_target.isNull()) {
                // Runs only when something was copied and there is a target product to total.
                RecomputeProductTotals(m_conexao, m_target.toInt());
            }
        });
        // Only datasets that are already open are refreshed, so windows showing costs or colours
        // see the new rows; closed ones stay closed.
        for (const QString &name : {QStringLiteral("CDScusto"), QStringLiteral("CDScor")}) {
            ClientDataSet &dataset = DMconexao::current().dataset(name);
            if (dataset.isActive()) {
                dataset.refresh();
            }
        }
    } catch (const DbError &) {
        // Only this fixed text is shown, not the DbError's own message.
        Dialogs().information(QStringLiteral("Erro ao Inserir Custo"));
        return;
    }
    Dialogs().information(QStringLiteral("Inserido com Sucesso"));
}

void TfrmPesquisaCor::keyPressEvent(QKeyEvent *event)
{
    // An Enter that reaches the dialog runs the search by ID instead of QDialog's default button
    // handling; other keys go on to QDialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        RunGuarded([&] { Button1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
