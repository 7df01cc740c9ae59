/*
 * Implements the window shared by stock entries and exits over the movement log m_log; TfrmEntrada
 * and TfrmSaida differ only in their kind and texts. In pending mode the grid is editable, shows
 * the pending lines of the window's type and keeps a running total in the total box. In list mode
 * the grid is read-only and shows either the launched-lines select or a date filter.
 * btAtualizaClick posts and applies the grid's edits and reloads. Button1Click runs it before
 * LaunchStockDocument, so the launch sees every line as saved. The log's first command text is
 * kept in m_logSelect; restoreLogSelect puts it back after ListarClick swapped it, and again on
 * destruction.
 */
#include "stock/stockdocumentwindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportpreview.h"
#include "stock/stockdocumentprint.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("TfrmEntrada", TfrmEntrada);
SC_REGISTER_WINDOW("TfrmSaida", TfrmSaida);

namespace {

// With auto-default off, a button does not become the default one that Enter presses.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAutoDefault(false);
    return push;
}

QString today()
{
    return BrazilianDateText(QDate::currentDate());
}

StockDocumentTexts entryTexts()
{
    StockDocumentTexts texts;
    texts.objectName = QStringLiteral("frmEntrada");
    texts.caption = QStringLiteral("Entrada no Estoque");
    texts.dateCaption = QStringLiteral("DATA DE ENTRADA");
    texts.typeCaption = QStringLiteral("TIPO DE ENTRADA");
    texts.types = {QStringLiteral("Compras"), QStringLiteral("Consignação"),
                   QStringLiteral("Alteração"), QStringLiteral("Outros")};
    texts.launchCaption = QStringLiteral("LANÇAR NO ESTOQUE");
    texts.weightTitle = QStringLiteral("KG/MT");
    texts.colourIdTitle = QStringLiteral("ID");
    texts.listCaption = QStringLiteral("Listar Entrada");
    texts.reportTitle = QStringLiteral("Entrada no Estoque");
    return texts;
}

StockDocumentTexts exitTexts()
{
    StockDocumentTexts texts;
    texts.objectName = QStringLiteral("frmSaida");
    texts.caption = QStringLiteral("Saida do Estoque");
    texts.dateCaption = QStringLiteral("DATA DE SAÍDA");
    texts.typeCaption = QStringLiteral("TIPO DE SAIDA  ");
    texts.types = {QStringLiteral("Venda"), QStringLiteral("Consignação"),
                   QStringLiteral("Devolução"), QStringLiteral("Alteração")};
    texts.launchCaption = QStringLiteral("DAR BAIXA");
    texts.weightTitle = QStringLiteral("QTD KG/MT");
    texts.colourIdTitle = QStringLiteral("ID COR");
    texts.colourIdEditable = true;
    texts.listCaption = QStringLiteral("Listar Saida");
    texts.reportTitle = QStringLiteral("Saida do Estoque");
    return texts;
}

} // namespace

StockDocumentWindow::StockDocumentWindow(StockDocumentKind kind, const StockDocumentTexts &texts,
                                         QWidget *parent)
    : StockLinesWindow(kind, parent), m_texts(texts), m_logSelect(lines().commandText())
{
    setupUi();
    setupMenu();
    FormCreate();
}

StockDocumentWindow::~StockDocumentWindow()
{
    // A destructor must not throw, so a database error while restoring the select is swallowed.
    try {
        restoreLogSelect();
    } catch (const DbError &) {
        // Closing goes on; the log is read again at its next opening.
    }
}

// Returns untouched while the command text is still the original one. Otherwise an edit or insert
// in progress is cancelled, losing its unsaved values. The log is then left closed with its
// original select.
void StockDocumentWindow::restoreLogSelect()
{
    if (m_log.commandText() == m_logSelect) {
        return;
    }
    if (m_log.state() == ClientDataSet::State::Edit ||
        m_log.state() == ClientDataSet::State::Insert) {
        m_log.cancel();
    }
    m_log.close();
    m_log.setCommandText(m_logSelect);
}

void StockDocumentWindow::setupUi()
{
    setObjectName(m_texts.objectName);
    setWindowTitle(m_texts.caption);
    resize(980, 600);

    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("Edit1"));
    m_date->setMaximumWidth(110);
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Edit3"));
    m_total->setMaximumWidth(140);
    m_cash = new QComboBox(this);
    m_cash->setObjectName(QStringLiteral("ComboBox1"));
    m_cash->setMinimumWidth(180);
    m_postCash = new QCheckBox(QStringLiteral("Lançar no Caixa"), this);
    m_postCash->setObjectName(QStringLiteral("CheckBox1"));
    m_postCash->setChecked(true);
    // Four columns, none chosen when the window opens.
    m_typeBox = new QGroupBox(m_texts.typeCaption, this);
    m_typeBox->setObjectName(QStringLiteral("RadioGroup1"));
    m_type = new QButtonGroup(m_typeBox);
    auto *typeLayout = new QGridLayout(m_typeBox);
    // The button id is the type's index in m_texts.types. Button1Click reads the checked id back
    // as that index, and -1 means no type is chosen.
    for (int i = 0; i < m_texts.types.size(); ++i) {
        auto *choice = new QRadioButton(m_texts.types.at(i), m_typeBox);
        m_type->addButton(choice, i);
        typeLayout->addWidget(choice, 0, i);
    }

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(m_texts.dateCaption, this), 0, 0);
    top->addWidget(m_date, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("VALOR TOTAL"), this), 0, 1);
    top->addWidget(m_total, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("CAIXA"), this), 0, 2);
    top->addWidget(m_cash, 1, 2);
    top->addWidget(m_postCash, 1, 3);
    top->addWidget(m_typeBox, 0, 4, 2, 1);
    top->setColumnStretch(4, 1);

    DBGridColumn ref = DBGridColumn::text(QStringLiteral("REF"), QString(), 80);
    DBGridColumn item = DBGridColumn::text(QStringLiteral("ITEM"), QStringLiteral("PRODUTO"), 220);
    item.readOnly = true;
    DBGridColumn colour = DBGridColumn::text(QStringLiteral("COR"), QString(), 130);
    colour.readOnly = true;
    DBGridColumn colourId =
        DBGridColumn::text(QStringLiteral("ID_COR"), m_texts.colourIdTitle, 60);
    // Only exits let the user type ID_COR; on entries the column is read-only.
    colourId.readOnly = !m_texts.colourIdEditable;
    createGrid(
        {ref, item, DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("PEÇAS/CX"), 70),
         colour, DBGridColumn::text(QStringLiteral("KG"), m_texts.weightTitle, 70),
         DBGridColumn::text(QStringLiteral("V_UNI"), QStringLiteral("VALOR"), 90),
         DBGridColumn::text(QStringLiteral("V_TOTAL"), QStringLiteral("TOTAL"), 90), colourId,
         DBGridColumn::text(QStringLiteral("CONE"), QStringLiteral("CONES"), 60)});

    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_log);
    navigator->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                  DBNavigator::Last, DBNavigator::Edit});

    m_launch = button(m_texts.launchCaption, "Button1", this);
    m_delete = button(QStringLiteral("APAGAR ITEM"), "Button2", this);
    m_update = button(QStringLiteral("ATUALIZAR"), "btAtualiza", this);
    m_listMarker = new QLabel(this);
    m_listMarker->setObjectName(QStringLiteral("LbMudaDT"));
    m_start = new QLabel(this);
    m_start->setObjectName(QStringLiteral("LbDataINI"));
    m_end = new QLabel(this);
    m_end->setObjectName(QStringLiteral("LbDataFIM"));
    // These labels are never shown: they hold the list marker and the filter dates as text, and
    // ImprimirClick reads m_start and m_end from them.
    for (QLabel *hidden : {m_listMarker, m_start, m_end}) {
        hidden->hide();
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_launch);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    m_searchAction = menu->addAction(QStringLiteral("Pesquisar Produto"));
    m_printAction = menu->addAction(QStringLiteral("Imprimir"));
    m_readerAction = menu->addAction(QStringLiteral("Usar Leitor"));
    m_listAction = menu->addAction(m_texts.listCaption);
    m_filterAction = menu->addAction(QStringLiteral("Filtrar"));
}

void StockDocumentWindow::setupMenu()
{
    connect(m_launch, &QPushButton::clicked, this,
            Guarded(this, &StockDocumentWindow::Button1Click));
    connect(m_delete, &QPushButton::clicked, this,
            Guarded(this, &StockDocumentWindow::Button2Click));
    // btAtualizaClick returns a bool, so it is wrapped in a lambda that drops the result.
    connect(m_update, &QPushButton::clicked, this, Guarded([this] { btAtualizaClick(); }));
    connect(m_searchAction, &QAction::triggered, this,
            Guarded(this, &StockLinesWindow::PesquisarProdutoClick));
    connect(m_readerAction, &QAction::triggered, this,
            Guarded(this, &StockLinesWindow::UsarLeitorClick));
    connect(m_printAction, &QAction::triggered, this,
            Guarded(this, &StockDocumentWindow::ImprimirClick));
    connect(m_listAction, &QAction::triggered, this,
            Guarded(this, &StockDocumentWindow::ListarClick));
    connect(m_filterAction, &QAction::triggered, this,
            Guarded(this, &StockDocumentWindow::FiltrarClick));
    // Every change of the current row runs lineShown, which in list mode copies the row's date
    // into the date box.
    connect(&m_log, &ClientDataSet::currentChanged, this, &StockDocumentWindow::lineShown);
}

void StockDocumentWindow::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    m_date->setText(today());
    // Each start-up step runs alone. A database error is shown and the next step still runs, so
    // the window opens even when the pending lines or the cash types can't be read.
    const auto step = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
    };
    step([this] { showPending(); });
    step([this] { fillReferencePickList(); });
    step([this] {
        // The shared cash-type dataset is opened only if it isn't active yet. The combo shows
        // CAIXA with ID as data. Index -1 leaves no cash chosen, so launching with the box ticked
        // asks for one first.
        ClientDataSet &cashTypes = SharedDataSet(QStringLiteral("CDStipoCaixa"));
        if (!cashTypes.isActive()) {
            cashTypes.open();
        }
        FillComboBox(cashTypes, QStringLiteral("CAIXA"), QStringLiteral("ID"), m_cash);
        m_cash->setCurrentIndex(-1);
    });
}

void StockDocumentWindow::showPending()
{
    // Restoring first means the pending filter and the total apply to the original select, not to
    // the launched-lines one.
    restoreLogSelect();
    setListMode(false);
    ApplyFilter(m_log, PendingLinesFilter(kind()));
    showTotal();
}

void StockDocumentWindow::showTotal()
{
    // The pending lines of one document: a few dozen at most.
    double total = 0;
    // A missing V_TOTAL column gives -1, so the loop doesn't run and the total is 0. Rounding to
    // cents: 0.1+0.2 sums to 0.30000000000000004, times 100 rounds to 30, and 30/100 gives 0.3.
    const int column = m_log.fieldIndex(QStringLiteral("V_TOTAL"));
    for (int row = 0; column >= 0 && row < m_log.recordCount(); ++row) {
        total += ParseMoney(m_log.valueAt(row, column).toString());
    }
    m_total->setText(NumberText(double(qRound64(total * 100)) / 100));
}

void StockDocumentWindow::setListMode(bool on)
{
    m_listMode = on;
    m_listMarker->setText(on ? QStringLiteral("1") : QString());
    // Launched lines are history.
    m_grid->setReadOnly(on);
    m_grid->setAllowInsert(!on);
    // Leaving list mode also forgets the filter dates, so a later print shows the single-date
    // line.
    if (!on) {
        m_filterStart = QDate();
        m_filterEnd = QDate();
        m_start->clear();
        m_end->clear();
    }
}

void StockDocumentWindow::lineShown()
{
    // Only in list mode with a current row does the date box follow the row's DATA. In pending
    // mode it keeps today's date.
    if (m_listMode && m_log.isActive() && m_log.recNo() >= 0) {
        m_date->setText(m_log.text(QStringLiteral("DATA")));
    }
}

void StockDocumentWindow::lineStarted()
{
    m_date->setText(today());
}

// Choosing a colour saves the lines at once and, for exits, checks them against stock.
void StockDocumentWindow::afterColourChoice()
{
    btAtualizaClick();
}

bool StockDocumentWindow::btAtualizaClick()
{
    // A new or edited row with an empty REF is cancelled rather than posted, so a blank row left
    // in the grid is not applied.
    if (m_log.state() != ClientDataSet::State::Browse &&
        m_log.text(QStringLiteral("REF")).trimmed().isEmpty()) {
        m_log.cancel();
    }
    m_log.post();
    // Edits are applied with errors tolerated. If any fail, the first error is shown and false
    // returned, which stops Button1Click before it launches.
    const ApplyResult applied = m_log.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!applied.ok()) {
        Dialogs().error(applied.firstError);
        return false;
    }
    showPending();
    // Exits are checked after reloading: any line the stock does not cover gives "Verifique seu
    // estoque" and false. True means everything applied and, for exits, every line is covered.
    if (kind() == StockDocumentKind::Exit && FirstUncoveredExitLine(m_conexao)) {
        Dialogs().information(QStringLiteral("Verifique seu estoque"));
        return false;
    }
    Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
    return true;
}

void StockDocumentWindow::Button1Click()
{
    // The checks run in order: a cash when the box is ticked, then a type, then save and check.
    // Each one returns before the launch, so nothing is launched without them.
    if (m_postCash->isChecked() && m_cash->currentText().trimmed().isEmpty()) {
        Dialogs().information(QStringLiteral("Selecione um Caixa"));
        return;
    }
    // Nothing moves without its type: asked for before anything is written.
    if (m_type->checkedId() < 0) {
        Dialogs().information(QStringLiteral("Tipo de saida não informado"));
        return;
    }
    if (!btAtualizaClick()) {
        return;
    }
    StockLaunchOptions options;
    options.kind = kind();
    options.documentType = m_texts.types.at(m_type->checkedId());
    // The cash type is set only when the box is ticked and the user confirms. Answering no
    // launches without posting to the cash.
    if (m_postCash->isChecked() &&
        Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Lançar no caixa?"))) {
        options.cashType = m_cash->currentText().trimmed();
    }
    StockLaunchResult result;
    try {
        result = LaunchStockDocument(m_conexao, options);
    } catch (const StockDocumentRefused &refused) {
        Dialogs().information(refused.message());
        showPending();
        return;
    }
    m_date->setText(today());
    Dialogs().information(QStringLiteral("Registrado com Sucesso"));
    // The shared products dataset is unfiltered and refreshed, so it is read again after the
    // launch changed the stock.
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    products.setFiltered(false);
    products.setFilterText(QString());
    products.refresh();
    showPending();
    // showPending wrote the total of the lines still pending. This overwrites it with the total of
    // the lines just launched, to the cent.
    m_total->setText(NumberText(result.total));
}

void StockDocumentWindow::Button2Click()
{
    if (!m_log.isActive() || m_log.recNo() < 0) {
        return;
    }
    // Launched rows are refused, whether in list mode or marked STATUS 1.
    if (m_listMode || m_log.value(QStringLiteral("STATUS")).toInt() == 1) {
        Dialogs().information(QStringLiteral("Itens lançados não podem ser excluídos"));
        return;
    }
    const bool unsaved = m_log.state() == ClientDataSet::State::Insert;
    // Exits delete the current line without asking. A row still being inserted has no ID in the
    // database, so it is only cancelled.
    if (kind() == StockDocumentKind::Exit) {
        if (unsaved) {
            m_log.cancel();
        } else {
            DeletePendingLine(m_conexao, kind(), m_log.value(QStringLiteral("ID")).toInt());
        }
        showPending();
        return;
    }
    const QString warning = QStringLiteral("AVISO");
    if (!Dialogs().question(warning, QStringLiteral("Deseja realmente excluir?"))) {
        return;
    }
    // REF is read before any cancel, because cancelling an inserted row discards its values.
    const QString ref = m_log.text(QStringLiteral("REF"));
    // Answering yes deletes every pending line of this REF of the window's type. Answering no
    // deletes just the current line.
    if (Dialogs().question(warning, QStringLiteral("Deseja excluir todas as cores dessa ref "))) {
        if (unsaved) {
            m_log.cancel();
        }
        DeletePendingLinesOfRef(m_conexao, kind(), ref);
    } else if (unsaved) {
        m_log.cancel();
    } else {
        DeletePendingLine(m_conexao, kind(), m_log.value(QStringLiteral("ID")).toInt());
    }
    Dialogs().information(QStringLiteral("Excluido com sucesso"));
    // Saves and reloads, which also shows btAtualizaClick's own message after this one.
    btAtualizaClick();
}

void StockDocumentWindow::ListarClick()
{
    if (m_log.state() != ClientDataSet::State::Browse) {
        m_log.cancel();
    }
    // Launched lines are most of the log: its ID index is walked newest first
    // for the first screen, which a filter (sorted after filtering) would not do.
    m_log.close();
    m_log.setFiltered(false);
    m_log.setFilterText(QString());
    // The select is swapped for the launched lines of this window's type. showPending or
    // FiltrarClick later puts the original back through restoreLogSelect.
    m_log.setCommandText(LaunchedLinesSelect());
    m_log.setParam(QStringLiteral("TIPO"), StockDocumentType(kind()));
    m_log.open();
    setListMode(true);
    lineShown();
}

// Both dates default to today, and cancelling either prompt does nothing. A start after the end is
// not refused, and the filter then matches no line.
void StockDocumentWindow::FiltrarClick()
{
    const QString first = QStringLiteral("Data Inicial");
    const QString last = QStringLiteral("Data Final");
    const std::optional<QString> start = Dialogs().inputBox(first, first, today());
    if (!start) {
        return;
    }
    const std::optional<QString> end = Dialogs().inputBox(last, last, today());
    if (!end) {
        return;
    }
    const QDate from = ParseBrazilianDate(start->trimmed());
    const QDate to = ParseBrazilianDate(end->trimmed());
    if (!from.isValid() || !to.isValid()) {
        Dialogs().information(QStringLiteral("Data Inválida"));
        return;
    }
    if (m_log.state() != ClientDataSet::State::Browse) {
        m_log.cancel();
    }
    // The period filter applies to the original select, so the launched-lines select is dropped
    // first.
    restoreLogSelect();
    ApplyFilter(m_log, PeriodFilter(from, to));
    setListMode(true);
    // The dates are kept both as dates and as label text; the label text is what ImprimirClick
    // prints.
    m_filterStart = from;
    m_filterEnd = to;
    m_start->setText(BrazilianDateText(from));
    m_end->setText(BrazilianDateText(to));
    lineShown();
}

void StockDocumentWindow::ImprimirClick()
{
    const bool withPrices =
        Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Deseja imprimir com preço?"));
    // The filter dates win over the date box whenever a filter is set.
    const QString dateLine = StockDocumentDateLine(m_date->text(), m_start->text(), m_end->text());
    const ReportLayout layout = kind() == StockDocumentKind::Exit
                                    ? TPrintSaida::layout(withPrices, dateLine)
                                    : TPrintEntrada::layout(withPrices, dateLine);
    ReportPreview preview(this);
    preview.setObjectName(kind() == StockDocumentKind::Exit ? QStringLiteral("TPrintSaida")
                                                            : QStringLiteral("TPrintEntrada"));
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    // The report lists whatever m_log holds now: pending lines, launched lines or a filtered
    // period. The preview opens only if prepare succeeds.
    if (preview.prepare(layout, DataSetReportSource(m_log))) {
        preview.exec();
    }
}

// Entries take the entry texts: four entry types and a read-only colour ID.
TfrmEntrada::TfrmEntrada(QWidget *parent)
    : StockDocumentWindow(StockDocumentKind::Entry, entryTexts(), parent)
{
}

// Exits take the exit texts, with an editable colour ID and "DAR BAIXA" as the launch button.
TfrmSaida::TfrmSaida(QWidget *parent)
    : StockDocumentWindow(StockDocumentKind::Exit, exitTexts(), parent)
{
}
