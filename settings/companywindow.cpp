/*
 * Edits the EMPRESA_CONFIG table through a ClientDataSet, keyed on ID, with one DBEdit bound to
 * each column named by Columns(). FormCreate opens the dataset and reports any database error.
 * ATUALIZAR posts a pending edit, applies the changes, and refreshes the CDSempresa dataset when
 * it is loaded and open.
 */
#include "settings/companywindow.h"

#include "data/configini.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Configurações/Dados Empresariais", TfrmConfgEMpresa);

// The list is built once. Its order sets the rows of the form and the numbering of the widget
// names, with 11 entries from EMPRESA to SITE.
const QStringList &TfrmConfgEMpresa::Columns()
{
    static const QStringList columns = {
        QStringLiteral("EMPRESA"),       QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
        QStringLiteral("CEP"),           QStringLiteral("ESTADO"),   QStringLiteral("CNPJ"),
        QStringLiteral("INSCRICAO_EST"), QStringLiteral("FONE"),     QStringLiteral("FONE2"),
        QStringLiteral("EMAIL"),         QStringLiteral("SITE"),
    };
    return columns;
}

TfrmConfgEMpresa::TfrmConfgEMpresa(QWidget *parent)
    : QDialog(parent), m_company(&DMconexao::current().conexao)
{
    // The row is found by its ID, so changing the firm's name keeps it the
    // same row.
    m_company.setCommandText(QStringLiteral("select * from Empresa_config "));
    m_company.setTableName(QStringLiteral("EMPRESA_CONFIG"));
    m_company.setKeyFields({QStringLiteral("ID")});
    setupUi();
    FormCreate();
}

void TfrmConfgEMpresa::setupUi()
{
    setObjectName(QStringLiteral("frmConfgEMpresa"));
    setWindowTitle(QStringLiteral("Dados Empresariais"));
    auto *form = new QFormLayout;
    // Numbering starts at 1, so EMPRESA gets DBEdit1 and Label1, and SITE gets DBEdit11 and
    // Label11.
    int number = 1;
    for (const QString &column : Columns()) {
        auto *edit = new DBEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(number));
        edit->setDataField(&m_company, column);
        edit->setMinimumWidth(360);
        auto *label = new QLabel(column, this);
        label->setObjectName(QStringLiteral("Label%1").arg(number));
        form->addRow(label, edit);
        ++number;
    }
    auto *update = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    update->setObjectName(QStringLiteral("Button1"));
    update->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(update, 0, Qt::AlignRight);
    connect(update, &QPushButton::clicked, this, Guarded(this, &TfrmConfgEMpresa::Button1Click));
}

void TfrmConfgEMpresa::FormCreate()
{
    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::InstalledIcon));
    // When opening fails, the error is shown and the dialog stays open with unbound, empty
    // editors.
    try {
        m_company.open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmConfgEMpresa::Button1Click()
{
    try {
        // Posts an edit or insert still in progress so that applyUpdates includes it.
        if (m_company.state() == ClientDataSet::State::Edit ||
            m_company.state() == ClientDataSet::State::Insert) {
            m_company.post();
        }
        // When the apply fails, only the first error is shown, with no success message and no
        // refresh of CDSempresa.
        const ApplyResult result = m_company.applyUpdates(ClientDataSet::NoErrorAllowed);
        if (!result.ok()) {
            Dialogs().error(result.firstError);
            return;
        }
        // Print-outs opened from now on show the new data.
        if (DMconexao::current().has(QStringLiteral("CDSempresa"))) {
            ClientDataSet &shared = SharedDataSet(QStringLiteral("CDSempresa"));
            if (shared.isActive()) {
                shared.refresh();
            }
        }
        Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
