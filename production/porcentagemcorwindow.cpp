/*
 * Two modal colour-detail dialogs for a production operation, built on ColourDetailWindow. The
 * upper grid lists the operation's REF_OP lines, and the lower grid lists the selected line's
 * COR_OP rows, read with the Kind's select. Changing the reference row reloads the colours, and
 * each reload returns to the previous row index when that index still exists. TfrmPorcentagemCor
 * rebuilds the colour lines on opening, lets RECEBIDO be typed and saves all rows through
 * ReceiveByColour. TfrmPorcentagemCorFaccao is read-only, receives one colour at a time through an
 * input box and prints the pieces per colour.
 */
#include "production/porcentagemcorwindow.h"

#include "data/database.h"
#include "data/dmconexao.h"
#include "production/colourreceiptdata.h"
#include "production/operationdata.h"
#include "production/operationlinks.h"
#include "production/outsourcedprints.h"
#include "production/receivingdata.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Registers the opener in OperationLinks while this file's statics are initialised, so other code
// can open the window through openColourDetail. The constructor's Q_UNUSED(linked) refers to the
// flag.
const bool linked = [] {
    OperationLinks().openColourDetail = [](QWidget *parent, int operationId) {
        TfrmPorcentagemCor window(operationId, parent);
        window.exec();
    };
    return true;
}();

QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers)
{
    // Starts with no rows and one column per header.
    auto *created = new QTableWidget(0, int(headers.size()), parent);
    created->setObjectName(QLatin1String(name));
    created->setHorizontalHeaderLabels(headers);
    created->setSelectionBehavior(QAbstractItemView::SelectRows);
    created->setSelectionMode(QAbstractItemView::SingleSelection);
    created->horizontalHeader()->setStretchLastSection(true);
    return created;
}

// Fills the grid with the rows of a select whose first column is the row's
// ID (kept on each of its cells) and the others its cells; only
// editableColumn (-1: none) can be typed into.
void fillRows(QTableWidget *grid, SqlQuery &rows, int editableColumn = -1)
{
    grid->setRowCount(0);
    while (rows.next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int column = 0; column < grid->columnCount(); ++column) {
            // Select column 0 is the row ID, so a select must return one column more than the grid
            // has. For example, the references select returns r.ID, REF and ITEM for two grid
            // columns.
            auto *item = new QTableWidgetItem(rows.value(column + 1).toString());
            // Every cell carries the row ID. currentRowId reads it from column 0, and
            // AtualizarClick reads it from column 2.
            item->setData(Qt::UserRole, rows.value(0));
            if (column != editableColumn) {
                // The edit flag is removed from every cell except editableColumn, so -1 leaves no
                // cell editable.
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            grid->setItem(row, column, item);
        }
    }
}

// The operation's reference lines: REF and ITEM.
void fillReferences(QTableWidget *grid, int operationId)
{
    SqlQuery refs(DMconexao::current().conexao);
    refs.exec(QStringLiteral("select r.ID, e.REF, e.ITEM from REF_OP r join ESTOQUE e on "
                             "e.ID = r.ID_PROD where r.ID_OP = ? order by r.ID"),
              {operationId});
    fillRows(grid, refs);
}

// The ID of the current row; 0 when there is none.
int currentRowId(const QTableWidget *grid)
{
    const int row = grid->currentRow();
    // With no current row this gives 0. AtualizarClick and ImprimirClick treat 0 as no reference
    // line.
    return row < 0 ? 0 : grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void keepCurrentRow(QTableWidget *grid, int row)
{
    // An index beyond the refilled rows is left alone.
    if (row >= 0 && row < grid->rowCount()) {
        grid->setCurrentCell(row, 0);
    }
}

} // namespace

ColourDetailWindow::ColourDetailWindow(int operationId, const Kind &kind, QWidget *parent)
    : QDialog(parent), m_operation(operationId), m_kind(kind)
{
    setObjectName(QLatin1String(kind.objectName));
    setWindowTitle(kind.title);
    resize(620, 480);
    auto *layout = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    layout->setMenuBar(m_menu);
    QAction *close = m_menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("actFechar"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    m_refs = table(this, "gridRefs", {QStringLiteral("REF"), QStringLiteral("ITEM")});
    m_refs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colours = table(this, "gridCores", kind.colourColumns);
    // The Kind's editableColumn also decides whether the colour grid lets editing start at all.
    if (kind.editableColumn < 0) {
        m_colours->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    layout->addWidget(m_refs);
    layout->addWidget(m_colours);
    // Moving to another reference row reloads the colour grid for that line.
    connect(m_refs, &QTableWidget::currentCellChanged, this, Guarded([this] { loadColours(); }));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void ColourDetailWindow::addButton(QPushButton *button)
{
    layout()->addWidget(button);
}

int ColourDetailWindow::currentReferenceLine() const
{
    return currentRowId(m_refs);
}

void ColourDetailWindow::loadReferences()
{
    // max(0, …) means that with no current row, the first row is chosen after the refill.
    const int keep = std::max(0, m_refs->currentRow());
    fillReferences(m_refs, m_operation);
    keepCurrentRow(m_refs, keep);
    // Colours are reloaded directly here, not left to the row-change signal.
    loadColours();
}

void ColourDetailWindow::loadColours()
{
    const int keep = std::max(0, m_colours->currentRow());
    SqlQuery lines(DMconexao::current().conexao);
    // The select's only parameter is the current reference line ID, which is 0 when there is none.
    lines.exec(m_kind.colourSelect, {currentReferenceLine()});
    fillRows(m_colours, lines, m_kind.editableColumn);
    keepCurrentRow(m_colours, keep);
}

TfrmPorcentagemCor::TfrmPorcentagemCor(int operationId, QWidget *parent)
    : ColourDetailWindow(operationId,
                         {"frmPorcentagemCor",
                          QStringLiteral("Detalhamento de cores"),
                          {QStringLiteral("COR"), QStringLiteral("QTD_PREV"),
                           QStringLiteral("RECEBIDO"), QStringLiteral("UTILIZADO")},
                          QStringLiteral("select ID, COR, QTD_PREV, RECEBIDO, UTILIZADO from "
                                         "COR_OP where ID_REF_OP = ? order by ID"),
                          2},
                         parent)
{
    Q_UNUSED(linked);
    auto *update = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    update->setObjectName(QStringLiteral("btnAtualizar"));
    addButton(update);
    connect(update, &QPushButton::clicked, this,
            Guarded(this, &TfrmPorcentagemCor::AtualizarClick));
    // Runs before the first load, so the grids show the rebuilt colour lines. Only this window
    // rebuilds them.
    RebuildColourLines(DMconexao::current().conexao, m_operation);
    loadReferences();
}

void TfrmPorcentagemCor::AtualizarClick()
{
    const int referenceLine = currentReferenceLine();
    if (referenceLine == 0) {
        return;
    }
    QList<ColourReceipt> receipts;
    // Collects column 2 (RECEBIDO) of every row, edited or not, with that row's COR_OP ID.
    for (int row = 0; row < m_colours->rowCount(); ++row) {
        receipts.append({m_colours->item(row, 2)->data(Qt::UserRole).toInt(),
                         m_colours->item(row, 2)->text()});
    }
    const std::optional<QString> refused =
        ReceiveByColour(DMconexao::current().conexao, m_operation, referenceLine, receipts);
    // On a refusal the offending text is shown and nothing is reloaded, so the typed values stay
    // in the grid for correction.
    if (refused) {
        Dialogs().warning(QStringLiteral("Aviso"),
                          QStringLiteral("Informe um número inteiro de peças: ") + *refused);
        return;
    }
    // Reloading the references also reloads the colours, keeping both row positions where they
    // still exist.
    loadReferences();
}

TfrmPorcentagemCorFaccao::TfrmPorcentagemCorFaccao(int operationId, QWidget *parent)
    : ColourDetailWindow(
          operationId,
          {"frmPorcentagemCorFaccao",
           QStringLiteral("Receber produtos por cor"),
           {QStringLiteral("COR"), QStringLiteral("A RECEBER"), QStringLiteral("RECEBIDO")},
           QStringLiteral("select ID, COR, QTD_PREV, RECEBIDO from COR_OP where "
                          "ID_REF_OP = ? order by ID"),
           -1},
          parent)
{
    QAction *print = menu()->addAction(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("actImprimir"));
    connect(print, &QAction::triggered, this,
            Guarded(this, &TfrmPorcentagemCorFaccao::ImprimirClick));
    auto *receive = new QPushButton(QStringLiteral("RECEBER PRODUTO"), this);
    receive->setObjectName(QStringLiteral("btnReceberProduto"));
    addButton(receive);
    connect(receive, &QPushButton::clicked, this,
            Guarded(this, &TfrmPorcentagemCorFaccao::ReceberProdutoClick));
    loadReferences();
}

void TfrmPorcentagemCorFaccao::ReceberProdutoClick()
{
    const int row = m_colours->currentRow();
    const int refRow = m_refs->currentRow();
    // Both a colour row and a reference row must be current.
    if (row < 0 || refRow < 0) {
        return;
    }
    const std::optional<QString> typed = Dialogs().inputBox(
        QStringLiteral("Informe a quantidade COR ") + m_colours->item(row, 0)->text(),
        QStringLiteral("Ref.: ") + m_refs->item(refRow, 0)->text(), QStringLiteral("0"));
    // Cancelling gives no value, and nothing is received.
    if (!typed) {
        return;
    }
    // The typed text is passed on unchecked here, with the colour line's COR_OP ID.
    ReceiveColourPieces(DMconexao::current().conexao,
                        m_colours->item(row, 0)->data(Qt::UserRole).toInt(), *typed);
    // Only the colour grid is reloaded; the reference lines are left as they are.
    loadColours();
}

void TfrmPorcentagemCorFaccao::ImprimirClick()
{
    const int line = currentReferenceLine();
    // With no reference line (0), nothing is printed.
    if (line > 0) {
        ShowPiecesPerColour(this, DMconexao::current().conexao, line);
    }
}
