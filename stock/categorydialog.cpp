/*
 * Maintains stock categories in the shared CDScadCatEst dataset. A read-only grid lists ID and
 * CATEGORIA. Novo appends a row with the next ID, the edit box takes its name, and GRAVAR applies
 * the pending changes. updateControls runs on every stateChanged of the dataset. It enables the
 * box and GRAVAR only while a row is in Edit or Insert, and Novo only otherwise, so a second row
 * cannot be started while one is open. Excluir deletes the current row through ConfirmAndDelete.
 */
#include "stock/categorydialog.h"

#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

// Both members are references into the single DMconexao instance, so this dialog works on the same
// connection and dataset as every other window that uses them.
TfrmCadCatEstoque::TfrmCadCatEstoque(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_categories(DMconexao::current().dataset(QStringLiteral("CDScadCatEst")))
{
    setupUi();
    FormCreate();
}

TfrmCadCatEstoque::~TfrmCadCatEstoque() = default;

void TfrmCadCatEstoque::setupUi()
{
    setObjectName(QStringLiteral("frmCadCatEstoque"));
    setWindowTitle(QStringLiteral("Cadastrar Categoria"));
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    m_novo = menu->addAction(QStringLiteral("Novo"));
    m_novo->setObjectName(QStringLiteral("Novo1"));
    m_excluir = menu->addAction(QStringLiteral("Excluir"));
    m_excluir->setObjectName(QStringLiteral("Excluir1"));

    m_dbGrid1 = new DBGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_categories);
    m_dbGrid1->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                           DBGridColumn::text(QStringLiteral("CATEGORIA"), QString(), 260)});
    // The grid is only for choosing a row; names are typed in DBEdit1, which edits the current row
    // of the same dataset.
    m_dbGrid1->setReadOnly(true);
    m_dbGrid1->setRowSelect(true);
    m_dbEdit1 = new DBEdit(this);
    m_dbEdit1->setObjectName(QStringLiteral("DBEdit1"));
    m_dbEdit1->setDataField(&m_categories, QStringLiteral("CATEGORIA"));
    auto *caption = new QLabel(QStringLiteral("CATEGORIA"), this);
    caption->setBuddy(m_dbEdit1);
    m_button1 = new QPushButton(QStringLiteral("GRAVAR"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(caption);
    layout->addWidget(m_dbEdit1);
    layout->addWidget(m_button1, 0, Qt::AlignRight);
    resize(360, 340);

    connect(m_novo, &QAction::triggered, this, Guarded(this, &TfrmCadCatEstoque::NovoClick));
    connect(m_excluir, &QAction::triggered, this, Guarded(this, &TfrmCadCatEstoque::ExcluirClick));
    connect(m_button1, &QPushButton::clicked, this,
            Guarded(this, &TfrmCadCatEstoque::Button1Click));
    connect(&m_categories, &ClientDataSet::stateChanged, this, &TfrmCadCatEstoque::updateControls);
}

void TfrmCadCatEstoque::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    try {
        // If opening fails, the error is shown and the dialog still opens with an empty grid.
        m_categories.open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    // Sets the starting enablement from the dataset's state at opening; stateChanged only reports
    // later changes.
    updateControls();
}

void TfrmCadCatEstoque::updateControls()
{
    const bool editing = m_categories.state() == ClientDataSet::State::Edit ||
                         m_categories.state() == ClientDataSet::State::Insert;
    m_dbEdit1->setEnabled(editing);
    m_button1->setEnabled(editing);
    m_novo->setEnabled(!editing);
}

void TfrmCadCatEstoque::NovoClick()
{
    try {
        // The ID is taken before append, so a failing NextId leaves no blank row in the grid.
        const int id = NextId(m_conexao, QStringLiteral("CAT_ESTOQUE"));
        m_categories.append();
        m_categories.setValue(QStringLiteral("ID"), id);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    m_dbEdit1->setFocus();
}

void TfrmCadCatEstoque::Button1Click()
{
    // Only the first error of a refused apply is shown, and no success message follows it.
    const ApplyResult result = m_categories.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        Dialogs().error(result.firstError);
        return;
    }
    Dialogs().information(QStringLiteral("Registrado com sucesso!"));
}

void TfrmCadCatEstoque::ExcluirClick()
{
    // A negative recNo is taken as having no current row, as in an empty dataset, and nothing is
    // deleted.
    if (m_categories.isActive() && m_categories.recNo() >= 0) {
        try {
            ConfirmAndDelete(m_categories);
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
    }
    // Novo is enabled even when nothing was deleted or the delete raised an error.
    m_novo->setEnabled(true);
}
