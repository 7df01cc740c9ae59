/*
 * Lets the user pick a product of the Vendas sector from ESTOQUE and add it to the sale. The grid
 * lists products whose QTD is above MINIMO. Typing filters ITEM through FilterLike, the Pesquisar
 * menu jumps to a REF or ITEM through locate, and Up and Down in the search box move the record. A
 * double click or Enter asks the quantity, stores the line with StoreProductLine and closes the
 * dialog with accept.
 */
#include "sales/pesquisaprodutovenda.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "sales/saledata.h"
#include "sales/salelineentry.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Pesquisar Produto");
// Passed with the typed filter, so filtering holds to the same sector as the query.
const QString ForSale = QStringLiteral("SETOR='Vendas'");

} // namespace

TfrmPesquisaProdutoVenda::TfrmPesquisaProdutoVenda(Connection &connection, ClientDataSet &items,
                                                   int saleId, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_items(items), m_saleId(saleId),
      m_products(new ClientDataSet(&connection, this))
{
    setupUi();
    // FormCreate follows setupUi because it opens the dataset the grid shows and focuses the
    // search box.
    FormCreate();
}

TfrmPesquisaProdutoVenda::~TfrmPesquisaProdutoVenda() = default;

void TfrmPesquisaProdutoVenda::setupUi()
{
    setObjectName(QStringLiteral("frmPesquisaProdutoVenda"));
    setWindowTitle(Caption);
    resize(640, 420);
    m_products->setObjectName(StockProductsDataSet);
    // Only products above their minimum stock are offered.
    m_products->setCommandText(QStringLiteral("select * from ESTOQUE WHERE QTD > MINIMO and "
                                              "SETOR = :Psetor"));
    m_products->setTableName(QStringLiteral("ESTOQUE"));
    m_products->setParam(QStringLiteral("Psetor"), QStringLiteral("Vendas"));

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *search = m_menu->addMenu(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("Pesquisar1"));
    QAction *byRef = search->addAction(QStringLiteral("Por referência"));
    byRef->setObjectName(QStringLiteral("Porreferencia1"));
    QAction *byItem = search->addAction(QStringLiteral("Por produto"));
    byItem->setObjectName(QStringLiteral("Porproduto1"));
    QAction *close = m_menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));

    auto *label = new QLabel(QStringLiteral("Pesquisar"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->installEventFilter(this);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_products);
    m_grid->setColumns(
        {DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
         DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
         DBGridColumn::text(QStringLiteral("ITEM"), QString(), 260),
         DBGridColumn::text(QStringLiteral("PRECO_VENDA"), QString(), 100),
         DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("QTD / ESTOQUE"), 90)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->installEventFilter(this);
    // Every title whole: the last column takes what the window has left
    // and the window is wide enough for all columns and the scroll bar.
    QHeaderView *header = m_grid->horizontalHeader();
    header->setStretchLastSection(true);
    int columnsWidth = 0;
    for (int column = 0; column < m_grid->model()->columnCount(); ++column) {
        const QString title = m_grid->model()->headerData(column, Qt::Horizontal).toString();
        // A column narrower than its title plus 24 pixels is widened; none is narrowed.
        const int needed = header->fontMetrics().horizontalAdvance(title) + 24;
        if (header->sectionSize(column) < needed) {
            header->resizeSection(column, needed);
        }
        columnsWidth += header->sectionSize(column);
    }
    // The minimum width is the column widths plus the scroll bar and the frame on both sides.
    m_grid->setMinimumWidth(columnsWidth + m_grid->verticalScrollBar()->sizeHint().width() +
                            2 * m_grid->frameWidth());

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addWidget(label);
    layout->addWidget(m_search);
    layout->addWidget(m_grid);

    // textEdited fires on the user's typing only, not on text set by code.
    connect(m_search, &QLineEdit::textEdited, this,
            Guarded(this, &TfrmPesquisaProdutoVenda::Edit1Change));
    connect(byRef, &QAction::triggered, this,
            Guarded(this, &TfrmPesquisaProdutoVenda::PorReferenciaClick));
    connect(byItem, &QAction::triggered, this,
            Guarded(this, &TfrmPesquisaProdutoVenda::PorProdutoClick));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmPesquisaProdutoVenda::DBGrid1DblClick));
}

void TfrmPesquisaProdutoVenda::FormCreate()
{
    CentreWindow(this);
    // When opening fails, the error is shown and the dialog stays open with an inactive dataset,
    // which the other handlers check for.
    try {
        m_products->open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    m_search->setFocus();
}

void TfrmPesquisaProdutoVenda::Edit1Change(const QString &text)
{
    FilterLike(*m_products, QStringLiteral("ITEM"), text, ForSale);
}

void TfrmPesquisaProdutoVenda::goToStart(const QString &field, const QString &prompt)
{
    const std::optional<QString> answer = Dialogs().inputBox(Caption, prompt, QString());
    // A cancelled answer, or a dataset that never opened, moves nothing.
    if (answer && m_products->isActive()) {
        m_products->locate(field, *answer, true, true);
    }
}

void TfrmPesquisaProdutoVenda::PorReferenciaClick()
{
    goToStart(QStringLiteral("REF"), QStringLiteral("Informe a referência"));
}

void TfrmPesquisaProdutoVenda::PorProdutoClick()
{
    goToStart(QStringLiteral("ITEM"), QStringLiteral("Informe o produto"));
}

void TfrmPesquisaProdutoVenda::DBGrid1DblClick()
{
    if (!m_products->isActive() || m_products->recNo() < 0) {
        return;
    }
    const std::optional<QString> quantity =
        AskSaleQuantity(Caption, QStringLiteral("Informe a quantidade"), QStringLiteral("1"));
    if (!quantity) {
        return;
    }
    // The line is built from the current grid record, its price kept as the grid's text.
    SaleProduct product;
    product.id = m_products->value(QStringLiteral("ID")).toInt();
    product.ref = m_products->text(QStringLiteral("REF"));
    product.item = m_products->text(QStringLiteral("ITEM"));
    product.price = m_products->text(QStringLiteral("PRECO_VENDA"));
    try {
        // Unlike the barcode reader, the total is computed here: quantity 2 at a price of 19.90
        // gives 39.80.
        StoreProductLine(m_connection, m_items, m_saleId, product, *quantity,
                         NumberText(ParseMoney(*quantity) * ParseMoney(product.price)));
        // The dialog closes only once the line is stored; on an error it stays open for another
        // try.
        accept();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

bool TfrmPesquisaProdutoVenda::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_search || watched == m_grid) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the search box or the grid acts as the double click.
            RunGuarded([&] { DBGrid1DblClick(); });
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down from the search box step the dataset; in the grid they keep their usual
            // handling.
            if (watched == m_search && m_products->isActive()) {
                key->key() == Qt::Key_Up ? m_products->prior() : m_products->next();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
