// The payroll's companions: payment configuration, standard entries, summary.
#include "payroll/payrollwindows.h"

#include "accounts/billoperations.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "payroll/payrolldatasets.h"
#include "payroll/payrollprints.h"
#include "registries/entrycatalogue.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a named checkbox with its starting state.
QCheckBox *optionBox(QWidget *parent, const char *name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------

TConfigPagto::TConfigPagto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigPagto"));
    setWindowTitle(QStringLiteral("Configurações de Pagamento"));
    // The boxes start from the stored options, and nothing is saved until ATUALIZAR is pressed.
    const PayrollOptions options = ConfigPayrollOptions();
    m_inss = optionBox(this, "CheckBoxINSS", QStringLiteral("INSS"), options.inss);
    m_familyAllowance = optionBox(this, "CheckBoxSalFam", QStringLiteral("Salario Familia"),
                                  options.familyAllowance);
    m_debits = optionBox(this, "CheckBoxDebitos", QStringLiteral("Debitos"), options.debits);
    m_credits = optionBox(this, "CheckBoxCreditos", QStringLiteral("Creditos"), options.credits);
    auto *update = NamedButton(this, "Button1", QStringLiteral("ATUALIZAR"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Inserir valores na folha"), this));
    for (QCheckBox *box : {m_inss, m_familyAllowance, m_debits, m_credits}) {
        layout->addWidget(box);
    }
    layout->addWidget(update);
    connect(update, &QPushButton::clicked, this, Guarded(this, &TConfigPagto::AtualizarClick));
    ApplyWindowColour(this);
    CentreWindow(this);
}

void TConfigPagto::AtualizarClick()
{
    PayrollOptions options;
    options.inss = m_inss->isChecked();
    options.familyAllowance = m_familyAllowance->isChecked();
    options.debits = m_debits->isChecked();
    options.credits = m_credits->isChecked();
    // If the write fails, the dialog stays open and is not accepted, so the payroll window keeps
    // its current options.
    if (!WritePayrollOptions(options)) {
        Dialogs().error(QStringLiteral("Não foi possível gravar o arquivo de configuração"));
        return;
    }
    Dialogs().information(QStringLiteral("Atualizado com sucesso"));
    // Accepting is the signal for TfrmFolha to close itself, so its next opening reads the new
    // options.
    accept();
}

// ---------------------------------------------------------------------------

TfrmListaFolha::TfrmListaFolha(bool credits, int employeeId, const QString &employeeName,
                               QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_list(PayrollDataSet(CatalogueDataSet)), m_credits(credits), m_employeeId(employeeId),
      m_employeeName(employeeName)
{
    // m_credits chooses which side of the shared catalogue this window shows. showSide applies
    // that choice as a filter, and done clears the filter on close.
    setObjectName(QStringLiteral("frmListaFolha"));
    setWindowTitle(QStringLiteral("Lista de Lançamento"));
    resize(520, 420);

    auto *menu = new QMenuBar(this);
    // Each menu action gets an object name and is connected through Guarded to its slot. The
    // action is returned so that Pesquisar can receive F5.
    const auto action = [&](const char *name, const QString &text,
                            void (TfrmListaFolha::*slot)()) {
        QAction *item = menu->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, Guarded(this, slot));
        return item;
    };
    action("AddLista", QStringLiteral("Add Lista"), &TfrmListaFolha::AddListaClick);
    action("Atualizar", QStringLiteral("Atualizar"), &TfrmListaFolha::AtualizarClick);
    action("Pesquisar", QStringLiteral("Pesquisar"), &TfrmListaFolha::PesquisarClick)
        ->setShortcut(Qt::Key_F5);
    action("Deletar", QStringLiteral("Deletar"), &TfrmListaFolha::DeletarClick);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("DESCRICAO"), QString(), 300),
                        DBGridColumn::text(QStringLiteral("VALOR"), QString(), 120)});
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *title = new QLabel(QStringLiteral("Adicionar Operação"), this);
    title->setObjectName(QStringLiteral("Label1"));
    auto *hint = new QLabel(QStringLiteral("Pressione ENTER para lançar valor  na folha"), this);
    hint->setObjectName(QStringLiteral("Label2"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint);

    connect(m_grid, &DBGrid::enterPressed, this, Guarded(this, &TfrmListaFolha::DBGrid1Enter));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmListaFolha::DBGrid1Enter));

    ApplyWindowColour(this);
    CentreWindow(this);
    // The filter is applied and the dataset opened before the grid is bound to it.
    showSide();
    m_grid->setDataSet(&m_list);
}

TfrmListaFolha::~TfrmListaFolha() = default;

void TfrmListaFolha::showSide()
{
    // The filter comes from EntryCatalogueFilter for this side and is rebuilt on every call.
    ApplyFilter(m_list, EntryCatalogueFilter(m_conexao, m_credits));
    if (!m_list.isActive()) {
        m_list.open();
    }
}

void TfrmListaFolha::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter that reach the dialog post the current entry and go no further, so the
    // dialog's default handling never sees them. The call is wrapped by RunGuarded, as the
    // connected slots are wrapped by Guarded.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunGuarded([this] { DBGrid1Enter(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmListaFolha::AddListaClick()
{
    const std::optional<QString> description =
        Dialogs().inputBox(QStringLiteral("Informe o tipo de Lançamento"),
                           QStringLiteral("Informe o tipo de Lançamento"), QString());
    if (!description) {
        return;
    }
    Dialogs().information(
        QStringLiteral("Para inserir um desconto use o sinal de negativo ex. -0.00"));
    const std::optional<QString> value = Dialogs().inputBox(
        QStringLiteral("Valor"), QStringLiteral("Valor"), QStringLiteral("0,00"));
    if (!value) {
        return;
    }
    // The texts are cut before saving: a 130-character description keeps its first 100 characters,
    // and the value keeps at most 25.
    AddCatalogueEntry(m_conexao, description->left(100), value->left(25));
    showSide();
    Dialogs().information(QStringLiteral("Inserido com Sucesso!"));
}

void TfrmListaFolha::AtualizarClick()
{
    // An open edit is posted first so that applyUpdates sends it along with the other pending
    // changes.
    if (m_list.state() == ClientDataSet::State::Edit ||
        m_list.state() == ClientDataSet::State::Insert) {
        m_list.post();
    }
    const ApplyResult result = m_list.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        Dialogs().error(result.firstError);
        return;
    }
    // An amount changed sign belongs to the other list now.
    showSide();
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

void TfrmListaFolha::PesquisarClick()
{
    const std::optional<QString> text =
        Dialogs().inputBox(QStringLiteral("Pesquisar por descrição"),
                           QStringLiteral("Pesquisar por descrição"), QString());
    if (!text || text->isEmpty()) {
        return;
    }
    m_list.locate(QStringLiteral("DESCRICAO"), *text, true, true);
}

void TfrmListaFolha::DeletarClick()
{
    if (!m_list.isActive() || m_list.isEmpty()) {
        return;
    }
    // The deletion is applied at once. On failure the pending changes are cancelled, so the row
    // shows again and the error is reported.
    m_list.deleteRecord();
    const ApplyResult result = m_list.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        m_list.cancelUpdates();
        Dialogs().error(result.firstError);
    }
}

void TfrmListaFolha::DBGrid1Enter()
{
    // Posting needs a current catalogue row and an employee ID above 0.
    if (!m_list.isActive() || m_list.isEmpty() || m_employeeId <= 0) {
        return;
    }
    // Enter that ends typing in a cell is no posting: corrections are saved
    // with "Atualizar" first.
    if (m_list.state() == ClientDataSet::State::Edit ||
        m_list.state() == ClientDataSet::State::Insert || m_list.changeCount() > 0) {
        return;
    }
    const QString description = m_list.text(QStringLiteral("DESCRICAO"));
    const QString value = m_list.text(QStringLiteral("VALOR"));
    const QDate today = QDate::currentDate();
    QDate due = today;
    bool toCash = false;
    // Only amounts that EntryAmountCents reads as above 0 ask for a due date and for the cash
    // book. Any other amount is posted due today and never goes to the cash book.
    if (EntryAmountCents(value) > 0) {
        // Every question first: the credit and its cash row are written together.
        const std::optional<QString> answer = Dialogs().inputBox(
            QStringLiteral("Informe a data de vencimento"),
            QStringLiteral("Informe a data de vencimento"), BrazilianDateText(today));
        if (!answer) {
            return;
        }
        const QDate typed = ParseBrazilianDate(answer->trimmed());
        // A date that cannot be parsed falls back to today instead of cancelling the posting.
        due = typed.isValid() ? typed : today;
        toCash =
            Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Deseja lançar no Caixa?"));
    }
    const StandardEntryResult result = PostStandardEntry(m_conexao, m_employeeId, m_employeeName,
                                                         description, value, due, toCash, today);
    // The cash book is refreshed only when a cash row was written.
    if (result.cashRowId) {
        RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDScaixa"));
    }
}

void TfrmListaFolha::done(int result)
{
    // The piece-work window shows the whole catalogue.
    if (m_list.state() == ClientDataSet::State::Edit ||
        m_list.state() == ClientDataSet::State::Insert) {
        m_list.cancel();
    }
    // Changes not saved with Atualizar are discarded when the window closes.
    m_list.cancelUpdates();
    ApplyFilter(m_list, QString());
    QDialog::done(result);
}

// ---------------------------------------------------------------------------

TfrmRelatorio::TfrmRelatorio(const QList<PayrollLine> &lines, const PayrollPeriod &period,
                             QWidget *parent)
    : QDialog(parent), m_lines(lines), m_list(new ClientDataSet(nullptr, this))
{
    setObjectName(QStringLiteral("frmRelatorio"));
    setWindowTitle(QStringLiteral("Relatório"));
    resize(560, 460);

    // The payment list is rebuilt by every summary and read back from its file.
    m_list->setObjectName(QStringLiteral("CDSrelatorio"));
    // The list is written to its file and then read back. If either step fails, the rows are
    // filled straight from m_lines, so the grid shows the same lines either way.
    if (!WritePaymentList(PaymentListPath(), m_lines) ||
        !m_list->loadFromFile(PaymentListPath())) {
        // A data folder that cannot be written still shows the list.
        FillPaymentList(*m_list, m_lines);
    }

    auto *start = new QLabel(BrazilianDateText(period.start), this);
    start->setObjectName(QStringLiteral("Label1"));
    auto *end = new QLabel(BrazilianDateText(period.end), this);
    end->setObjectName(QStringLiteral("Label2"));
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 60),
                      DBGridColumn::text(QStringLiteral("NOME"), QString(), 300),
                      DBGridColumn::text(QStringLiteral("TOTAL"), QString(), 120)});
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setDataSet(m_list);
    auto *print = NamedButton(this, "Button1", QStringLiteral("IMPRIMIR"));

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(start);
    periodRow->addWidget(new QLabel(QStringLiteral("até"), this));
    periodRow->addWidget(end);
    periodRow->addStretch();
    periodRow->addWidget(print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addWidget(grid, 1);
    connect(print, &QPushButton::clicked, this, Guarded(this, &TfrmRelatorio::Button1Click));
    ApplyWindowColour(this);
    CentreWindow(this);
}

TfrmRelatorio::~TfrmRelatorio() = default;

void TfrmRelatorio::Button1Click()
{
    // Printing uses m_lines rather than the grid's dataset, so it matches the summary whichever
    // way the grid was filled.
    PreviewPaymentList(this, m_lines);
}
