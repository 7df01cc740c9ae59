/*
 * Builds the outsourced production version of the operation window by handing the shared operation
 * window a different kind description, then adds actions for drawing pieces from the cut-piece
 * pool, querying production, printing the pieces to receive and a workshop payment list. Most
 * overridden clicks follow the base pattern: give up when there is no current operation, often
 * write pending edits with applyPending, open a modal outsourced companion window, then reload the
 * lines or the whole operation so the grids show what that window wrote. TfrmUsaOPFaccao shows the
 * pool total, the sales-sector products and the pool rows of the selected product, and draws a
 * typed quantity from one row into the operation. TfrmProdOpFaccao is the product insertion window
 * opened without a cutter, with its own entry for the drawing window.
 */
#include "production/operacaofaccaowindow.h"

#include "data/clientdataset.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/cutpool.h"
#include "production/materiaprimawindow.h"
#include "production/operacaocompanions.h"
#include "production/outsourcedprints.h"
#include "production/pooldrawdata.h"
#include "production/porcentagemcorwindow.h"
#include "production/producaoestoquewindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/productionnumber.h"
#include "production/receivingwindows.h"
#include "ui/actionguard.h"
#include "ui/dbcombobox.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Makes this window reachable through the window registry under this path.
SC_REGISTER_WINDOW("Produção/Criar Operação de produção", TfrmOperacaoFaccao);

namespace {

// Marks a grid column so the user cannot type into it, for columns such as REF, DIFERENCA and
// TOTAL.
DBGridColumn readOnly(DBGridColumn column)
{
    column.readOnly = true;
    return column;
}

} // namespace

// Kind description for the outsourced window; the base constructor reads every flag set here while
// it builds widgets and menus.
OperationWindowKind OutsourcedWindowKind()
{
    OperationWindowKind kind;
    kind.objectName = QStringLiteral("frmOperacaoFaccao");
    kind.caption = QStringLiteral("Cadastrar Operação");
    // Lists every operation whose type differs from the cutting type, so ESTAMPARIA, FACÇÃO and
    // FABRICA operations all appear in this one window.
    kind.filter = QStringLiteral("TIPO <> ") + FilterLiteral(QString(CuttingType));
    // A new operation is a workshop's until the user picks another type in
    // "OPERAÇÃO": without a type it would drop out of this window's list.
    kind.newType = QStringLiteral("FACÇÃO");
    // Without pool sending the base adds no "Lançar para produção" action and keeps the
    // Aproveitamento button hidden.
    kind.sendsToPool = false;
    // Handed to RecalculateOperation when the ATUALIZAR buttons run a recalculation.
    kind.recalculation = RecalculationKind::Production;
    // Makes DATA ENTREGA editable, keeps the line buttons visible after a delivery date is stored,
    // and lets the delivery reminder suppress the raw-material one.
    kind.typedDelivery = true;
    // Shows the "Receber Mercadoria" button, which receives pieces against the current reference
    // line.
    kind.receivesByReference = true;
    // Puts Ctrl+E in an "Estoque" menu together with the "Consultar Produção " action that this
    // constructor connects.
    kind.stockMenu = true;
    // Unlike the cutting grid there is no PORCENTAGEM column, QUANTPREV is titled as pieces sent,
    // and A_RECEBER is added at the end.
    kind.referenceColumns = {
        readOnly(DBGridColumn::text(QStringLiteral("REF"), QString(), 80)),
        DBGridColumn::text(QStringLiteral("QUANTPREV"), QStringLiteral("PEÇAS ENVIADAS"), 115),
        DBGridColumn::text(QStringLiteral("RECEBIDA"), QString(), 80),
        readOnly(DBGridColumn::text(QStringLiteral("DIFERENCA"), QString(), 80)),
        readOnly(
            DBGridColumn::text(QStringLiteral("APROVENTAMENTO"), QStringLiteral("APROV.%"), 70)),
        DBGridColumn::text(QStringLiteral("V_UNI"), QString(), 70),
        readOnly(DBGridColumn::text(QStringLiteral("TOTAL"), QString(), 80)),
        DBGridColumn::text(QStringLiteral("A_RECEBER"), QStringLiteral("A_RECEBER / PÇ"), 100)};
    // The cutting kind's DB_PESO weight column is left out.
    kind.rawMaterialColumns = {
        readOnly(DBGridColumn::text(QStringLiteral("DESCRICAO"), QString(), 200)),
        DBGridColumn::text(QStringLiteral("DB"), QStringLiteral("SAIDA PEÇAS"), 90),
        readOnly(DBGridColumn::text(QStringLiteral("COR"), QString(), 120))};
    return kind;
}

// The base constructor has already built the widgets and menus; every step below finds its widget
// by object name and is skipped when findChild returns null, so renaming those objects in the base
// silently drops the step.
TfrmOperacaoFaccao::TfrmOperacaoFaccao(QWidget *parent)
    : TfrmOperacao(OutsourcedWindowKind(), parent)
{
    if (auto *menu = findChild<QMenuBar *>(QStringLiteral("MainMenu1"))) {
        // Added straight to the menu bar as a top-level entry, not under a submenu.
        QAction *draw = menu->addAction(QStringLiteral("Usar Operação "));
        draw->setObjectName(QStringLiteral("actUsarOperacao"));
        connect(draw, &QAction::triggered, this,
                Guarded(this, &TfrmOperacaoFaccao::UsarOperacaoClick));
    }
    // Bound to TIPO of the operations dataset, so the type is read from and written to the current
    // operation record.
    auto *type = new DBComboBox(this);
    type->setObjectName(QStringLiteral("cbOperacao"));
    type->addItems(
        {QStringLiteral("ESTAMPARIA"), QStringLiteral("FACÇÃO"), QStringLiteral("FABRICA")});
    type->setDataField(&ProductionDataSet(OperationsDataSet), QStringLiteral("TIPO"));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("OPERAÇÃO"), this));
    typeRow->addWidget(type, 1);
    // Index 1 puts the type row right under the search row, because setupUi adds the search row
    // first and the menu bar is not a layout item.
    if (auto *main = qobject_cast<QBoxLayout *>(layout())) {
        main->insertLayout(1, typeRow);
    }
    if (auto *detail = findChild<QPushButton *>(QStringLiteral("btnDetalhamento"))) {
        // Shown whether or not the colour-detail link exists, because DetalhamentoClick is
        // overridden here with the outsourced window.
        detail->setVisible(true);
    }
    // This action exists only because stockMenu is set in the kind.
    if (auto *query = findChild<QAction *>(QStringLiteral("actConsultarProducao"))) {
        connect(query, &QAction::triggered, this,
                Guarded(this, &TfrmOperacaoFaccao::ConsultarProducaoClick));
    }
    if (auto *order = findChild<QAction *>(QStringLiteral("actImprimirOS"))) {
        // Parented to the print menu that holds "Imprimir ordem de serviço", so the new entry
        // appears in the same menu.
        QAction *refs = new QAction(QStringLiteral("Referências da operação"), order->parent());
        refs->setObjectName(QStringLiteral("actReferenciasOperacao"));
        if (auto *print = qobject_cast<QMenu *>(order->parent())) {
            print->addAction(refs);
        }
        connect(refs, &QAction::triggered, this,
                Guarded(this, &TfrmOperacaoFaccao::ReferenciasOperacaoClick));
    }
    if (auto *pay = findChild<QAction *>(QStringLiteral("actListaLancar"))) {
        // Removes the base lambda that opens the generic payment list, so only the workshop list
        // opens. The action exists only when the payment-list link is set.
        disconnect(pay, &QAction::triggered, this, nullptr);
        connect(pay, &QAction::triggered, this,
                Guarded(this, &TfrmOperacaoFaccao::ListaLancarClick));
    }
}

void TfrmOperacaoFaccao::ResponsavelClick()
{
    auto *type = findChild<QComboBox *>(QStringLiteral("cbOperacao"));
    // Hands the responsible window the type shown in the combo, or an empty string if the combo is
    // missing.
    ShowModalAndFree<TfrmResponsavelFaccao>(type ? type->currentText() : QString(), this);
    reloadLines();
}

void TfrmOperacaoFaccao::InserirRefClick()
{
    const int operation = currentOperation();
    if (operation <= 0) {
        return;
    }
    // Writes pending edits before the insertion window opens, unlike the base, and no cutter id is
    // passed.
    applyPending();
    ShowModalAndFree<TfrmProdOpFaccao>(operation, this);
    reloadLines();
}

void TfrmOperacaoFaccao::LancarEstoqueKey()
{
    const int operation = currentOperation();
    // Zero or less means there is no current operation; the question is asked only when there is
    // one.
    if (operation <= 0 ||
        !Dialogs().question(QStringLiteral("Aviso"),
                            QStringLiteral("Deseja Lançar todas as referências no estoque?"))) {
        return;
    }
    applyPending();
    ShowModalAndFree<TfrmProducaoEstoqueFaccao>(operation, this);
    reloadLines();
}

void TfrmOperacaoFaccao::InserirMatClick()
{
    const int operation = currentOperation();
    if (operation <= 0) {
        return;
    }
    // Unlike the other windows opened here, this one is opened without applying pending edits
    // first.
    ShowModalAndFree<TfrmMateriaPrimaFaccao>(operation, this);
    reloadLines();
}

void TfrmOperacaoFaccao::BaixarClick()
{
    const int operation = currentOperation();
    if (operation <= 0) {
        return;
    }
    applyPending();
    ShowModalAndFree<TFInalizarOpFaccao>(operation, this);
    // The operation row itself is reread, so recordChanged sees its new STATUS and enables or
    // disables editing to match.
    reloadOperation(operation);
}

void TfrmOperacaoFaccao::ListarClick()
{
    ShowModalAndFree<TfrmListaOpFaccao>(this);
}

void TfrmOperacaoFaccao::FiltrarClick()
{
    ShowModalAndFree<production::TfrmRelFixaFaccao>(this);
    reloadLines();
}

void TfrmOperacaoFaccao::ImprimirClick()
{
    if (currentOperation() > 0) {
        applyPending();
        // Prints the production order instead of the base work order, after saving so the print
        // reads stored data.
        ShowProductionOrder(this, DMconexao::current().conexao, currentOperation());
    }
}

void TfrmOperacaoFaccao::DetalhamentoClick()
{
    const int operation = currentOperation();
    if (operation <= 0) {
        return;
    }
    applyPending();
    // Rereads the operation because the colour-percentage window can change it, not only its
    // lines.
    ShowModalAndFree<TfrmPorcentagemCorFaccao>(operation, this);
    reloadOperation(operation);
}

void TfrmOperacaoFaccao::ConsultarProducaoClick()
{
    ShowModalAndFree<TfrmFiltroproducaoFaccao>(this);
}

void TfrmOperacaoFaccao::ReferenciasOperacaoClick()
{
    if (currentOperation() > 0) {
        applyPending();
        ShowPiecesToReceive(this, DMconexao::current().conexao, currentOperation());
    }
}

void TfrmOperacaoFaccao::ListaLancarClick()
{
    // Runs with or without a current operation; pending edits are written first because the list
    // reads the stored operations.
    applyPending();
    ShowModalAndFree<TListaPagarFaccao>(this);
    reloadOperation(currentOperation());
}

void TfrmOperacaoFaccao::UsarOperacaoClick()
{
    const int operation = currentOperation();
    if (operation == 0) {
        return;
    }
    // Created on the stack, so the dialog is destroyed when this method returns.
    TfrmUsaOPFaccao window(operation, this);
    window.exec();
    // Reopens only the line datasets so pieces drawn from the pool show in the references grid.
    OpenOperationLines(operation);
}

TfrmUsaOPFaccao::TfrmUsaOPFaccao(int operationId, QWidget *parent)
    : QDialog(parent), m_operation(operationId),
      m_products(new ClientDataSet(&DMconexao::current().conexao, this))
{
    setObjectName(QStringLiteral("frmUsaOPFaccao"));
    setWindowTitle(QStringLiteral("Usar Operação"));
    resize(620, 560);
    auto *layout = new QVBoxLayout(this);
    // One-cell table that shows the pool's overall total.
    m_pool = new QTableWidget(1, 1, this);
    m_pool->setObjectName(QStringLiteral("gridTotal"));
    m_pool->setHorizontalHeaderLabels({QStringLiteral("TOTAL")});
    m_pool->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pool->setMaximumHeight(60);
    m_pool->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pool);
    // Products of the sales sector, read as the grid scrolls.
    m_products->setCommandText(
        QStringLiteral("select ID, REF, ITEM from ESTOQUE where SETOR = :SETOR order by REF, ID"));
    m_products->setParam(QStringLiteral("SETOR"), QStringLiteral("Vendas"));
    // Rows are fetched as the grid needs them, not all when the dataset opens.
    m_products->setFetchOnDemand(true);
    auto *products = new DBGrid(this);
    products->setObjectName(QStringLiteral("gridProdutos"));
    products->setDataSet(m_products);
    products->setColumns({DBGridColumn::text(QStringLiteral("REF"), QString(), 100),
                          DBGridColumn::text(QStringLiteral("ITEM"), QString(), 300)});
    products->setReadOnly(true);
    layout->addWidget(products, 2);
    layout->addWidget(new QLabel(QStringLiteral("duplo click para  selecionar cor"), this));
    m_rows = new QTableWidget(0, 2, this);
    m_rows->setObjectName(QStringLiteral("gridCores"));
    m_rows->setHorizontalHeaderLabels({QStringLiteral("COR"), QStringLiteral("DISPONIVEL")});
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_rows, 1);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    layout->addWidget(m_total);
    auto *insert = new QPushButton(QStringLiteral("INSERIR"), this);
    insert->setObjectName(QStringLiteral("btnInserir"));
    layout->addWidget(insert);
    connect(insert, &QPushButton::clicked, this, Guarded(this, &TfrmUsaOPFaccao::InserirClick));
    // A double click also makes the row current, so InserirClick reads the clicked row.
    connect(m_rows, &QTableWidget::cellDoubleClicked, this, Guarded([this] { InserirClick(); }));
    // Each move in the product grid refills the pool rows for the newly selected product.
    connect(m_products, &ClientDataSet::currentChanged, this, Guarded([this] { reloadRows(); }));
    CentreWindow(this);
    ApplyWindowAppearance(this, QStringLiteral("image/icone.ico"));
    // Opened before reloadRows, which reads the ID of the current product.
    m_products->open();
    reloadTotal();
    reloadRows();
}

void TfrmUsaOPFaccao::reloadTotal()
{
    // Read again from the database on each call, so the cell reflects draws just made.
    m_pool->setItem(0, 0,
                    new QTableWidgetItem(NumberText(CutPoolTotal(DMconexao::current().conexao))));
}

void TfrmUsaOPFaccao::reloadRows()
{
    // Selection is restored by position, not by pool-row id: if the kept index was 2 and only 2
    // rows remain, nothing is selected.
    const int keep = m_rows->currentRow();
    m_rows->setRowCount(0);
    // With no products the query runs for product 0.
    const int product =
        m_products->isEmpty() ? 0 : m_products->value(QStringLiteral("ID")).toInt();
    SqlQuery rows(DMconexao::current().conexao);
    rows.exec(QStringLiteral("select ID, COR, DISPONIVEL from ALL_COR_OP where ID_PROD = ? "
                             "order by COR, ID"),
              {product});
    double total = 0;
    while (rows.next()) {
        const int row = m_rows->rowCount();
        m_rows->insertRow(row);
        // The two visible columns are COR and DISPONIVEL; both cells of a row carry the pool row
        // ID under Qt::UserRole.
        for (int column = 0; column < 2; ++column) {
            auto *item = new QTableWidgetItem(rows.value(column + 1).toString());
            item->setData(Qt::UserRole, rows.value(0));
            m_rows->setItem(row, column, item);
        }
        // Sums DISPONIVEL as parsed by ProductionNumber; rows of 3 and 4.5 give a label of 7.5.
        total += ProductionNumber(rows.value(2).toString());
    }
    if (keep >= 0 && keep < m_rows->rowCount()) {
        m_rows->setCurrentCell(keep, 0);
    }
    m_total->setText(QStringLiteral("Total de Peças: ") + NumberText(total));
}

void TfrmUsaOPFaccao::InserirClick()
{
    const int row = m_rows->currentRow();
    // No row selected: nothing to draw from.
    if (row < 0) {
        return;
    }
    const int poolRow = m_rows->item(row, 0)->data(Qt::UserRole).toInt();
    const std::optional<QString> typed =
        Dialogs().inputBox(QStringLiteral("Informe a Quantidade"),
                           QStringLiteral("Informe a Quantidade"), QStringLiteral("0"));
    // An empty optional means the box was cancelled; any typed text, empty or not, goes to
    // DrawIntoOperation as it is.
    if (!typed) {
        return;
    }
    const DrawRefusal refusal =
        DrawIntoOperation(DMconexao::current().conexao, m_operation, poolRow, *typed);
    // Both views are refreshed before any message, so a refused draw still shows the current pool.
    reloadTotal();
    reloadRows();
    if (refusal != DrawRefusal::None) {
        Dialogs().warning(QStringLiteral("Aviso"), DrawRefused(refusal));
        return;
    }
    Dialogs().information(QStringLiteral("Inserido com sucesso"));
}

TfrmProdOpFaccao::TfrmProdOpFaccao(int operationId, QWidget *parent)
    : TfrmProdOp(operationId, std::nullopt, parent)
{
    setObjectName(QStringLiteral("frmProdOpFaccao"));
    setWithoutCutter();
    if (auto *menu = findChild<QMenuBar *>()) {
        QAction *draw = menu->addAction(QStringLiteral("Usar Operação "));
        draw->setObjectName(QStringLiteral("actUsarOperacao"));
        // The operation id is captured by value, so the drawing window targets the operation this
        // window was opened for.
        connect(draw, &QAction::triggered, this, Guarded([this, operationId] {
                    ShowModalAndFree<TfrmUsaOPFaccao>(operationId, this);
                }));
    }
}
