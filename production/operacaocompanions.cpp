/*
 * Small dialogs that work on shared datasets reached through SharedDataSet and ProductionDataSet.
 * TfrmResponsavel and its production variant write the chosen name and ID into the current
 * operation. TfrmProdOp adds a stock product as a reference line through AddReference, and
 * TfrmOpCustoCor copies a cost item into the reference line's V_UNI. TfrmListaOp shows the
 * operation list, and TfrmRelFixa filters that list by send date. Edits of a record go through
 * RunAction as edit, setValue, post and applyUpdates.
 */
#include "production/operacaocompanions.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/operationdata.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The supplier list of the registries.
const QString SuppliersDataSet = QStringLiteral("CDSforn");
// CDScustoProd joins CUSTOS with CUSTOS_ALL: the catalogue's columns come second.
const QString CostName = QStringLiteral("NOME_1");
const QString CostValue = QStringLiteral("VALOR_1");

// Opens the dataset only when it is closed, so a shared list that is already open is not reopened.
ClientDataSet &opened(ClientDataSet &dataset)
{
    if (!dataset.isActive()) {
        dataset.open();
    }
    return dataset;
}

} // namespace

// Passes no rows of its own, so the shared supplier list is used.
TfrmResponsavel::TfrmResponsavel(QWidget *parent)
    : TfrmResponsavel(std::unique_ptr<ClientDataSet>(), parent)
{
}

// Defined here, where ClientDataSet is a complete type, because the unique_ptr member needs that
// complete type to delete it.
TfrmResponsavel::~TfrmResponsavel() = default;

// m_own is declared before m_suppliers, so it already holds the rows when m_suppliers binds to
// them; reversing those declarations would dereference an empty pointer.
TfrmResponsavel::TfrmResponsavel(std::unique_ptr<ClientDataSet> rows, QWidget *parent)
    : QDialog(parent), m_own(std::move(rows)),
      m_suppliers(opened(m_own ? *m_own : SharedDataSet(SuppliersDataSet))),
      m_grid(new DBGrid(this))
{
    setObjectName(QStringLiteral("frmResponsavel"));
    setWindowTitle(QStringLiteral("Lista "));
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    layout->setMenuBar(menu);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_suppliers);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 60),
                        DBGridColumn::text(QStringLiteral("NOME"), QString(), 300)});
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmResponsavel::DBGrid1DblClick));
}

void TfrmResponsavel::DBGrid1DblClick()
{
    if (m_suppliers.isEmpty()) {
        return;
    }
    // Nothing is written when the operation list is closed or empty.
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    if (!operations.isActive() || operations.isEmpty()) {
        return;
    }
    RunAction(DMconexao::current().conexao, [&] {
        // Edit is called only from Browse, so an operation already being edited or inserted keeps
        // its state and still takes the values.
        if (operations.state() == ClientDataSet::State::Browse) {
            operations.edit();
        }
        operations.setValue(QStringLiteral("RESPONSAVEL"),
                            m_suppliers.value(QStringLiteral("NOME")));
        operations.setValue(QStringLiteral("ID_RESP"), m_suppliers.value(QStringLiteral("ID")));
        operations.post();
        // A refused update is turned into an exception inside the action.
        operations.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    });
    // Reached only after the action returns.
    accept();
}

namespace {

std::unique_ptr<ClientDataSet> responsiblesOf(const QString &operationType)
{
    // Made without a parent; the unique_ptr moves into the base, which keeps it as m_own.
    auto rows = std::make_unique<ClientDataSet>(&DMconexao::current().conexao);
    // Trimmed and upper-cased first, so " estamparia" selects the Estamparia category.
    const QString type = operationType.trimmed().toUpper();
    if (type == QStringLiteral("FABRICA")) {
        rows->setCommandText(QStringLiteral("select ID, NOME from FUNC order by ID"));
    } else if (type == QStringLiteral("ESTAMPARIA") || type == CuttingType) {
        rows->setCommandText(QStringLiteral(
            "select ID, NOME from FORNECEDOR where CATEGORIA = :CATEGORIA order by ID"));
        // Inside this branch, the cutting type maps to 'Corte' and the other type to 'Estamparia'.
        rows->setParam(QStringLiteral("CATEGORIA"), type == CuttingType
                                                        ? QStringLiteral("Corte")
                                                        : QStringLiteral("Estamparia"));
    } else {
        rows->setCommandText(QStringLiteral("select ID, NOME from FORNECEDOR order by ID"));
    }
    return rows;
}

} // namespace

TfrmResponsavelFaccao::TfrmResponsavelFaccao(const QString &operationType, QWidget *parent)
    : TfrmResponsavel(responsiblesOf(operationType), parent)
{
    setObjectName(QStringLiteral("frmResponsavelFaccao"));
}

TfrmProdOp::TfrmProdOp(int operationId, std::optional<int> cutterId, QWidget *parent)
    : QDialog(parent), m_operation(operationId), m_cutter(cutterId),
      m_products(opened(SharedDataSet(QStringLiteral("CDSestoque")))), m_grid(new DBGrid(this))
{
    setObjectName(QStringLiteral("frmProdOp"));
    setWindowTitle(QStringLiteral("Inserir Produto na Operação"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(QStringLiteral("Referências cadastradas na produção"), this));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_products);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                        DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("ITEM"), QString(), 220),
                        DBGridColumn::text(QStringLiteral("RENDIMENTO"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("UN"), QString(), 40),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 60)});
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(search, &QAction::triggered, this, Guarded(this, &TfrmProdOp::PesquisarClick));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmProdOp::InserirClick));
    connect(m_grid, &DBGrid::enterPressed, this, Guarded(this, &TfrmProdOp::InserirClick));
}

void TfrmProdOp::PesquisarClick()
{
    const std::optional<QString> ref = Dialogs().inputBox(
        QStringLiteral("Digite a Ref"), QStringLiteral("Digite a Ref."), QString());
    // A cancelled or empty entry leaves the current record where it was.
    if (ref && !ref->isEmpty()) {
        m_products.locate(QStringLiteral("REF"), *ref, true, true);
    }
}

void TfrmProdOp::InserirClick()
{
    // A non-positive operation ID adds nothing.
    if (m_products.isEmpty() || m_operation <= 0) {
        return;
    }
    const AddedReference added =
        AddReference(DMconexao::current().conexao, m_operation,
                     m_products.value(QStringLiteral("ID")).toInt(), m_cutter);
    // When the cutter is missing, this warning shows first and the success message still follows.
    if (added.cutterMissing && !m_withoutCutter) {
        Dialogs().information(QStringLiteral("Selecione um cortador"));
    }
    Dialogs().information(QStringLiteral("Inserido com sucesso!"));
    // Both shared views of the operation's references are refreshed to show the new line.
    ProductionDataSet(RefLinesDataSet).refresh();
    ProductionDataSet(OperationRefsDataSet).refresh();
}

TfrmOpCustoCor::TfrmOpCustoCor(ClientDataSet &refs, QWidget *parent)
    : QDialog(parent), m_refs(refs), m_costs(SharedDataSet(QStringLiteral("CDScustoProd"))),
      m_grid(new DBGrid(this))
{
    setObjectName(QStringLiteral("frmOpCustoCor"));
    setWindowTitle(QStringLiteral("Custos e Cores Disponiveis"));
    resize(420, 320);
    // Both filters stay after the window closes, as the product insertion
    // window then shows.
    ApplyFilter(SharedDataSet(QStringLiteral("CDSestoque")),
                QStringLiteral("REF=") + FilterLiteral(m_refs.value(QStringLiteral("REF"))));
    ApplyFilter(m_costs, QStringLiteral("ID_PROD=") +
                             FilterLiteral(m_refs.value(QStringLiteral("ID_PROD")).toString()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("CUSTOS"), this));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_costs);
    m_grid->setColumns(
        {DBGridColumn::text(QStringLiteral("NOME"), QString(), 220),
         DBGridColumn::text(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 100)});
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid);
    auto *insert = new QPushButton(QStringLiteral(" INSERIR"), this);
    insert->setObjectName(QStringLiteral("btnInserir"));
    layout->addWidget(insert);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(insert, &QPushButton::clicked, this, Guarded(this, &TfrmOpCustoCor::InserirClick));
}

void TfrmOpCustoCor::InserirClick()
{
    if (m_costs.isEmpty() || m_refs.isEmpty()) {
        return;
    }
    // Read before the action. It is VALOR_1, the catalogue's value, not the VALOR column the grid
    // shows.
    const QVariant value = m_costs.value(CostValue);
    RunAction(DMconexao::current().conexao, [&] {
        if (m_refs.state() == ClientDataSet::State::Browse) {
            m_refs.edit();
        }
        m_refs.setValue(QStringLiteral("V_UNI"), value);
        m_refs.post();
        m_refs.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    });
    // Refreshed after the action so the grid shows the stored V_UNI.
    m_refs.refresh();
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

TfrmListaOp::TfrmListaOp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListaOp"));
    setWindowTitle(QStringLiteral("Lista de Operações"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Shares the production operation list, so a filter set by TfrmRelFixa shows here too.
    grid->setDataSet(&ProductionDataSet(OperationsDataSet));
    QList<DBGridColumn> columns;
    for (const char *field : {"ID", "TIPO", "DESCRICAO", "DATA_ENVIO", "DATA_ENTREGA", "ENTREGUES",
                              "RESPONSAVEL", "TOTAL_PAGAR", "ID_RESP"}) {
        // Each column takes the field name as given, with no title or width passed.
        columns << DBGridColumn::text(QLatin1String(field));
    }
    grid->setColumns(columns);
    grid->setReadOnly(true);
    layout->addWidget(grid);
    CentreWindow(this);
    ApplyWindowAppearance(this, QString());
}

namespace production {

TfrmRelFixa::TfrmRelFixa(QWidget *parent)
    : QDialog(parent), m_start(new QDateEdit(QDate::currentDate(), this)),
      m_end(new QDateEdit(QDate::currentDate(), this))
{
    setObjectName(QStringLiteral("frmRelFixa"));
    setWindowTitle(QStringLiteral("Relatório"));
    auto *layout = new QVBoxLayout(this);
    m_start->setObjectName(QStringLiteral("DateTimePicker1"));
    m_end->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *date : {m_start, m_end}) {
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
    }
    layout->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this));
    layout->addWidget(m_start);
    layout->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this));
    layout->addWidget(m_end);
    auto *filter = new QPushButton(QStringLiteral("FILTRAR"), this);
    filter->setObjectName(QStringLiteral("btnFiltrar"));
    layout->addWidget(filter);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(filter, &QPushButton::clicked, this, Guarded(this, &TfrmRelFixa::FiltrarClick));
}

void TfrmRelFixa::FiltrarClick()
{
    // Both ends are inclusive, so a start and end on the same day keep that day's operations.
    ApplyFilter(ProductionDataSet(OperationsDataSet),
                QStringLiteral(" DATA_ENVIO >=") +
                    FilterLiteral(BrazilianDateText(m_start->date())) +
                    QStringLiteral(" and DATA_ENVIO <=") +
                    FilterLiteral(BrazilianDateText(m_end->date())));
    // The filter stays on the shared operation list after the window closes.
    accept();
}

} // namespace production

TfrmListaOpFaccao::TfrmListaOpFaccao(QWidget *parent) : TfrmListaOp(parent)
{
    setObjectName(QStringLiteral("frmListaOpFaccao"));
}

production::TfrmRelFixaFaccao::TfrmRelFixaFaccao(QWidget *parent) : TfrmRelFixa(parent)
{
    setObjectName(QStringLiteral("frmRelFixaFaccao"));
}
