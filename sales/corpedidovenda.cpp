/*
 * A dialog that lists the colours of the current sale line's product, lets the user mark them
 * through a STATUS column, and writes the marked ones as sale lines into the caller's items
 * dataset. FormCreate reads REF from the current items row, looks up the product's ID in ESTOQUE
 * and opens the colour query with it. Marks change by click, by the space bar or by the mark-all
 * check box. Choosing, by double-click or Enter, runs DBGrid1DblClick: it asks for quantities,
 * fills the current items row with the first colour, appends a row for each further colour, and
 * then accepts. Database errors are shown in an error dialog rather than passed on.
 */
#include "sales/corpedidovenda.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/salelineentry.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString QuantityCaption = QStringLiteral("Informe a Quantidade ");

QVariant column(ClientDataSet &dataset, int row, const char *field)
{
    return dataset.value(row, QLatin1String(field));
}

} // namespace

// The colour dataset is a child of the dialog and goes away with it; connection and items are only
// referenced, so they must outlive the dialog.
TfrmCorPedidoVenda::TfrmCorPedidoVenda(Connection &connection, ClientDataSet &items, int saleId,
                                       QWidget *parent)
    : QDialog(parent), m_connection(connection), m_items(items), m_saleId(saleId),
      m_colours(new ClientDataSet(&connection, this))
{
    setupUi();
    FormCreate();
}

TfrmCorPedidoVenda::~TfrmCorPedidoVenda() = default;

void TfrmCorPedidoVenda::setupUi()
{
    setObjectName(QStringLiteral("frmCorPedidoVenda"));
    setWindowTitle(QStringLiteral("Selecione uma COR"));
    resize(470, 330);
    m_colours->setObjectName(StockColoursDataSet);
    // :Pidcor is bound to the product's ID in FormCreate before the query is opened.
    m_colours->setCommandText(QStringLiteral("select * from cor where id_prod = :Pidcor"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_colours);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("COR"), QString(), 150),
                        DBGridColumn::text(QStringLiteral("TAM"), QString(), 60),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 70),
                        DBGridColumn::flag(QStringLiteral("STATUS"), QString(), 70)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    // The filter sees the grid's key presses first, so space and Enter act here and not inside the
    // grid.
    m_grid->installEventFilter(this);

    auto *hint1 = new QLabel(QStringLiteral("Duplo clique para escolher cor"), this);
    hint1->setObjectName(QStringLiteral("Label1"));
    auto *hint2 = new QLabel(QStringLiteral("ou pressione ENTER"), this);
    hint2->setObjectName(QStringLiteral("Label2"));
    auto *hint3 = new QLabel(QStringLiteral("Tecla espaço para selecionar cor."), this);
    hint3->setObjectName(QStringLiteral("Label3"));
    m_markAll = new QCheckBox(QStringLiteral("Marcar todos"), this);
    m_markAll->setObjectName(QStringLiteral("CheckBox1"));
    m_sameQuantity = new QCheckBox(QStringLiteral("Lançar qtd. p/ todos"), this);
    m_sameQuantity->setObjectName(QStringLiteral("CheckBox2"));
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("Button1"));
    // Not auto-default, so pressing Enter does not close the dialog through this button.
    m_close->setAutoDefault(false);

    auto *hints = new QHBoxLayout;
    hints->addWidget(hint1);
    hints->addWidget(hint2);
    hints->addStretch();
    auto *options = new QHBoxLayout;
    options->addWidget(m_markAll);
    options->addWidget(m_sameQuantity);
    options->addStretch();
    options->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(hints);
    layout->addWidget(hint3);
    layout->addWidget(m_grid);
    layout->addLayout(options);

    connect(m_markAll, &QCheckBox::clicked, this,
            Guarded(this, &TfrmCorPedidoVenda::CheckBox1Click));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A single click toggles the mark of the clicked row.
    connect(m_grid, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { toggleMark(index.row()); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded([this](const QModelIndex &index) {
                // The clicks of a double-click may have toggled the row either way.
                if (index.isValid() && column(*m_colours, index.row(), "STATUS").toInt() <= 0) {
                    // Marks the double-clicked row when it is not marked, so at least that colour
                    // is chosen.
                    toggleMark(index.row());
                }
                DBGrid1DblClick();
            }));
}

void TfrmCorPedidoVenda::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    try {
        // REF is read from the items row the caller left current.
        m_ref = m_items.text(QStringLiteral("REF"));
        m_productId =
            SelectValue(m_connection,
                        QStringLiteral("select first 1 ID from ESTOQUE where REF = ?"), {m_ref})
                .toInt();
        // The parameter must be bound before open(), or the query has no product to filter by.
        m_colours->setParam(QStringLiteral("Pidcor"), m_productId);
        m_colours->open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void ToggleColourMark(ClientDataSet &colours, int row)
{
    // A closed dataset or an out-of-range row, such as -1 when the grid has no current row, leaves
    // everything as it is.
    if (!colours.isActive() || row < 0 || row >= colours.recordCount()) {
        return;
    }
    colours.moveTo(row);
    // Any STATUS above 0 counts as marked, and toggling always writes 0 or 1.
    const bool marked = colours.value(QStringLiteral("STATUS")).toInt() > 0;
    colours.setValue(QStringLiteral("STATUS"), marked ? 0 : 1);
    colours.post();
}

void MarkAllColours(ClientDataSet &colours, bool marked)
{
    if (!colours.isActive()) {
        return;
    }
    // The current position is saved before the loop moves through every row and is restored after
    // it.
    const int current = colours.recNo();
    for (int row = 0; row < colours.recordCount(); ++row) {
        colours.moveTo(row);
        colours.setValue(QStringLiteral("STATUS"), marked ? 1 : 0);
        colours.post();
    }
    colours.moveTo(current);
}

void TfrmCorPedidoVenda::toggleMark(int row)
{
    ToggleColourMark(*m_colours, row);
}

void TfrmCorPedidoVenda::CheckBox1Click()
{
    MarkAllColours(*m_colours, m_markAll->isChecked());
}

QString TfrmCorPedidoVenda::colourText(int row) const
{
    // Joins colour and size with a space, e.g. "AZUL M".
    return column(*m_colours, row, "COR").toString() + QLatin1Char(' ') +
           column(*m_colours, row, "TAM").toString();
}

void TfrmCorPedidoVenda::completeLine(int row, const QString &quantity, double price,
                                      const QString &priceText)
{
    // The current row keeps any ID and ID_COMPRA it already has; a new ID is drawn from NextId
    // only when it is empty. REF is not written, since this row already holds it.
    if (m_items.value(QStringLiteral("ID")).isNull()) {
        m_items.setValue(QStringLiteral("ID"), NextId(m_connection, QStringLiteral("LISTAVENDA")));
    }
    if (m_items.value(QStringLiteral("ID_COMPRA")).isNull()) {
        m_items.setValue(QStringLiteral("ID_COMPRA"), m_saleId);
    }
    m_items.setValue(QStringLiteral("ITEM"),
                     LookupProductColumn(m_connection, QStringLiteral("ESTOQUE"), m_ref,
                                         QStringLiteral("ITEM")));
    m_items.setValue(QStringLiteral("ID_PROD"), m_productId);
    m_items.setValue(QStringLiteral("COR"), colourText(row));
    m_items.setValue(QStringLiteral("ID_COR"), column(*m_colours, row, "ID"));
    m_items.setValue(QStringLiteral("QUANT"), quantity);
    m_items.setValue(QStringLiteral("VALOR_UNI"), priceText);
    // Total is unit price × parsed quantity: 12.50 × "3" gives 37.5, formatted by NumberText.
    m_items.setValue(QStringLiteral("VALOR_TOTAL"), NumberText(price * ParseMoney(quantity)));
    m_items.post();
}

void TfrmCorPedidoVenda::addLine(int row, const QString &quantity, double price,
                                 const QString &priceText)
{
    // Unlike completeLine, this always starts a fresh row and so writes REF and a new ID itself.
    m_items.append();
    m_items.setValue(QStringLiteral("ID"), NextId(m_connection, QStringLiteral("LISTAVENDA")));
    m_items.setValue(QStringLiteral("ID_PROD"), m_productId);
    m_items.setValue(QStringLiteral("REF"), m_ref);
    m_items.setValue(QStringLiteral("ITEM"),
                     LookupProductColumn(m_connection, QStringLiteral("ESTOQUE"), m_ref,
                                         QStringLiteral("ITEM")));
    m_items.setValue(QStringLiteral("QUANT"), quantity);
    m_items.setValue(QStringLiteral("VALOR_UNI"), priceText);
    m_items.setValue(QStringLiteral("VALOR_TOTAL"), NumberText(price * ParseMoney(quantity)));
    m_items.setValue(QStringLiteral("ID_COMPRA"), m_saleId);
    m_items.setValue(QStringLiteral("COR"), colourText(row));
    m_items.setValue(QStringLiteral("ID_COR"), column(*m_colours, row, "ID"));
    m_items.post();
}

void TfrmCorPedidoVenda::DBGrid1DblClick()
{
    if (!m_colours->isActive()) {
        return;
    }
    try {
        // Posts any pending edit of the colours before STATUS is read row by row.
        m_colours->post();
        const QString priceText = LookupProductColumn(m_connection, QStringLiteral("ESTOQUE"),
                                                      m_ref, QStringLiteral("PRECO_VENDA"));
        const double price = ParseMoney(priceText);
        std::optional<QString> common;
        // With the shared quantity on, it is asked once; cancelling it ends the choice before any
        // line is written.
        if (m_sameQuantity->isChecked()) {
            common = AskSaleQuantity(QuantityCaption, QStringLiteral("Informe a Quantidade"),
                                     QStringLiteral("0"));
            if (!common) {
                return;
            }
        }
        int marked = 0;
        for (int row = 0; row < m_colours->recordCount(); ++row) {
            if (column(*m_colours, row, "STATUS").toInt() <= 0) {
                continue;
            }
            std::optional<QString> quantity = common;
            if (!quantity) {
                // Otherwise each marked colour is asked for its own quantity, with its COD in the
                // prompt.
                quantity = AskSaleQuantity(QuantityCaption,
                                           QStringLiteral("Informe a Quantidade - COR") +
                                               column(*m_colours, row, "COD").toString(),
                                           QStringLiteral("0"));
            }
            if (!quantity) {
                // A colour cancelled here adds no line and does not count as written.
                continue; // a colour given up
            }
            // The first colour actually given a quantity fills the current line: if rows 1 and 3
            // are marked and row 1 is cancelled, row 3 completes the line.
            if (marked++ == 0) {
                completeLine(row, *quantity, price, priceText);
            } else {
                addLine(row, *quantity, price, priceText);
            }
        }
        // When no line was written, the dialog stays open.
        if (marked > 0) {
            accept();
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

bool TfrmCorPedidoVenda::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            // The key runs guarded so a failure is reported instead of leaving the filter, and it
            // is consumed so the grid does not also act on it.
            RunGuarded([&] { toggleMark(m_grid->currentIndex().row()); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunGuarded([&] { DBGrid1DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
