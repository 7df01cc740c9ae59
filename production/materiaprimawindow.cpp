/*
 * A dialog that lists production-sector stock above its minimum. A double click on a product
 * either opens a panel of that product's colours or asks for quantity and weight and hands a
 * RawMaterialIssue to IssueRawMaterial for the operation given at construction. A double click on
 * a colour does the same for that colour. After each issue, afterIssue refreshes the shared
 * production datasets and puts the operation into edit. TfrmMateriaPrimaFaccao only renames
 * itself, switches to pieces only and relabels the colour panel's close button.
 */
#include "production/materiaprimawindow.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/productionnumber.h"
#include "production/rawmaterialdata.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString AskQuantity = QStringLiteral("Informe a Quantidade");
const QString AskWeight = QStringLiteral("Informe o Peso");

// What the user typed, or the default when the box was cancelled.
QString ask(const QString &question, const QString &defaultText)
{
    // Both callers pass the stock figure as the default, so a cancelled box issues the full amount
    // shown.
    return Dialogs().inputBox(question, question, defaultText).value_or(defaultText);
}

} // namespace

TfrmMateriaPrima::TfrmMateriaPrima(int operationId, QWidget *parent)
    : QDialog(parent), m_operation(operationId),
      m_rawMaterials(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_colours(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_search(new QLineEdit(this)), m_grid(new DBGrid(this)), m_colourGrid(new DBGrid(this)),
      m_colourPanel(new QGroupBox(QStringLiteral("Selecione uma cor"), this))
{
    setObjectName(QStringLiteral("frmMateriaPrima"));
    setWindowTitle(QStringLiteral("Materia Prima"));
    resize(760, 460);
    // Only rows of the 'Produção' sector whose qtd exceeds minimo are offered.
    m_rawMaterials->setCommandText(
        QStringLiteral("select * from ESTOQUE where SETOR = 'Produção' and qtd>minimo"));
    // DBGrid1DblClick binds :Pcor to the chosen product's ID before each open.
    m_colours->setCommandText(QStringLiteral("select * from cor  where id_prod  = :Pcor"));

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Pesquisar por ITEM:"), this));
    m_search->setObjectName(QStringLiteral("edtBusca"));
    searchRow->addWidget(m_search);
    auto *find = new QPushButton(QStringLiteral("Buscar"), this);
    find->setObjectName(QStringLiteral("btnBuscar"));
    searchRow->addWidget(find);
    layout->addLayout(searchRow);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_rawMaterials);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                        DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("ITEM"), QString(), 240),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 70),
                        DBGridColumn::text(QStringLiteral("T_KG"), QStringLiteral("PESO"), 80)});
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid);

    auto *panelLayout = new QVBoxLayout(m_colourPanel);
    m_colourGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_colourGrid->setDataSet(m_colours);
    m_colourGrid->setColumns(
        {DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
         DBGridColumn::text(QStringLiteral("COR"), QString(), 160),
         DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("ESTOQUE PEÇAS"), 100),
         DBGridColumn::text(QStringLiteral("PESO"), QStringLiteral("ESTOQUE KG"), 100)});
    m_colourGrid->setReadOnly(true);
    panelLayout->addWidget(m_colourGrid);
    auto *closeColours = new QPushButton(QStringLiteral("Fechar Cores"), m_colourPanel);
    closeColours->setObjectName(QStringLiteral("btnFecharCores"));
    panelLayout->addWidget(closeColours);
    m_colourPanel->setObjectName(QStringLiteral("pnlCores"));
    // Stays hidden until a double-clicked product turns out to have colours.
    m_colourPanel->hide();
    layout->addWidget(m_colourPanel);

    ApplyWindowColour(this);
    SetWindowColour(m_colourPanel, palette().color(QPalette::Window));
    CentreWindow(this);
    m_rawMaterials->open();

    connect(find, &QPushButton::clicked, this, Guarded(this, &TfrmMateriaPrima::BuscarClick));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmMateriaPrima::DBGrid1DblClick));
    connect(m_colourGrid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmMateriaPrima::DBGrid2DblClick));
    connect(closeColours, &QPushButton::clicked, this,
            Guarded(this, &TfrmMateriaPrima::FecharCoresClick));
}

void TfrmMateriaPrima::BuscarClick()
{
    m_rawMaterials->locate(QStringLiteral("ITEM"), m_search->text(), true, true);
    Dialogs().information(QStringLiteral("Busca Realizada com Sucesso!"));
}

void TfrmMateriaPrima::DBGrid1DblClick()
{
    if (m_rawMaterials->isEmpty()) {
        return;
    }
    const int productId = m_rawMaterials->value(QStringLiteral("ID")).toInt();
    // Closed before the parameter changes, so reopening runs the query for the new product.
    m_colours->close();
    m_colours->setParam(QStringLiteral("Pcor"), productId);
    m_colours->open();
    // A product with colours is issued from the colour grid instead, and nothing is written here.
    if (!m_colours->isEmpty()) {
        m_colourPanel->show();
        return;
    }
    const QString stock = m_rawMaterials->text(QStringLiteral("QTD"));
    const QString kilograms = m_rawMaterials->text(QStringLiteral("T_KG"));
    const QString quantity = ask(AskQuantity, stock);
    QString weight;
    // Weight is asked only when the stock carries kilograms; with T_KG at "0" no question is asked
    // and outWeight stays unset.
    if (ProductionNumber(kilograms, DecimalPoint::AsComma) > 0) {
        weight = ask(AskWeight, kilograms);
    }
    RawMaterialIssue issue;
    issue.operationId = m_operation;
    issue.productId = productId;
    issue.description = m_rawMaterials->text(QStringLiteral("ITEM"));
    issue.quantity = ProductionWholeNumber(quantity);
    // When stock is below one, the issue is still written with its quantity but without
    // outQuantity or outWeight; the message only informs the user.
    if (m_rawMaterials->value(QStringLiteral("QTD")).toInt() < 1) {
        Dialogs().information(QStringLiteral("Verifique seu estoque"));
    } else {
        issue.outQuantity = issue.quantity;
        if (!weight.isEmpty()) {
            issue.outWeight = NumberText(ProductionNumber(weight, DecimalPoint::AsComma));
        }
    }
    // Each issue is tied to the operation's latest reference line.
    issue.referenceLine = LastReferenceLine(DMconexao::current().conexao, m_operation);
    IssueRawMaterial(DMconexao::current().conexao, issue);
    afterIssue();
}

void TfrmMateriaPrima::DBGrid2DblClick()
{
    // Needs the product row as well, because ID and ITEM come from it and only the colour comes
    // from the colour row.
    if (m_colours->isEmpty() || m_rawMaterials->isEmpty()) {
        return;
    }
    const QString stock = m_colours->text(QStringLiteral("QTD"));
    const QString kilograms = m_colours->text(QStringLiteral("PESO"));
    const QString quantity = ask(AskQuantity, stock);
    QString weight;
    // In the pieces-only window no weight is asked, so weight and outWeight stay empty.
    if (!m_piecesOnly && ProductionNumber(kilograms, DecimalPoint::AsComma) > 0) {
        weight = ask(AskWeight, kilograms);
    }
    RawMaterialIssue issue;
    issue.operationId = m_operation;
    issue.productId = m_rawMaterials->value(QStringLiteral("ID")).toInt();
    issue.description = m_rawMaterials->text(QStringLiteral("ITEM"));
    issue.colourId = m_colours->value(QStringLiteral("ID")).toInt();
    issue.colour = m_colours->text(QStringLiteral("COR"));
    // When the colour has no stock, quantity, outQuantity and both weights keep their defaults,
    // and the issue is still written.
    if (m_colours->value(QStringLiteral("QTD")).toInt() < 1) {
        Dialogs().information(QStringLiteral("Verifique seu estoque"));
    } else {
        issue.quantity = ProductionWholeNumber(quantity);
        issue.outQuantity = issue.quantity;
        if (!weight.isEmpty()) {
            // Here weight and outWeight carry the same text, while the product path fills only
            // outWeight.
            issue.weight = NumberText(ProductionNumber(weight, DecimalPoint::AsComma));
            issue.outWeight = issue.weight;
        }
    }
    issue.referenceLine = LastReferenceLine(DMconexao::current().conexao, m_operation);
    IssueRawMaterial(DMconexao::current().conexao, issue);
    afterIssue();
}

void TfrmMateriaPrima::afterIssue()
{
    // Both lists are refreshed to show the new issue, and last() moves the lines to their final
    // record.
    ProductionDataSet(OperationRawMaterialDataSet).refresh();
    ClientDataSet &lines = ProductionDataSet(RawMaterialLinesDataSet);
    lines.refresh();
    lines.last();
    // The cutting window asks to save when it closes.
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    // Only a record in Browse is put into edit; one already being edited or inserted is left as it
    // is.
    if (operations.isActive() && !operations.isEmpty() &&
        operations.state() == ClientDataSet::State::Browse) {
        operations.edit();
    }
}

void TfrmMateriaPrima::FecharCoresClick()
{
    m_colourPanel->hide();
}

void TfrmMateriaPrima::done(int result)
{
    // Hidden before closing, so the next showing starts from the product grid alone.
    m_colourPanel->hide();
    QDialog::done(result);
}

TfrmMateriaPrimaFaccao::TfrmMateriaPrimaFaccao(int operationId, QWidget *parent)
    : TfrmMateriaPrima(operationId, parent)
{
    setObjectName(QStringLiteral("frmMateriaPrimaFaccao"));
    setPiecesOnly();
    // Found by the object name the base constructor gives the button; the check guards against the
    // button not being found.
    if (auto *close = findChild<QPushButton *>(QStringLiteral("btnFecharCores"))) {
        close->setText(QStringLiteral("Fechar Cor"));
    }
}
