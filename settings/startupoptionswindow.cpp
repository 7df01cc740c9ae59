/*
 * Builds a small dialog with two data-aware check boxes and an Atualizar button over the shared
 * CDSconfig dataset. The boxes are bound to the CONTAS_INI and ANIVERSARIANTE_INI fields, and
 * Atualizar sends the changes to the database. Binding happens in FormCreate, after setupUi has
 * made the widgets. If RequireLevel refuses level 3, binding is skipped and the boxes stay
 * unbound.
 */
#include "settings/startupoptionswindow.h"

#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "ui/actionguard.h"
#include "ui/dbcheckbox.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Configurações/Inicialização", TfrmConfigIni);

TfrmConfigIni::TfrmConfigIni(QWidget *parent) : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void TfrmConfigIni::setupUi()
{
    setObjectName(QStringLiteral("frmConfigIni"));
    setWindowTitle(QStringLiteral("Configurações  Inicialização"));
    m_bills = new DBCheckBox(QStringLiteral("Exibir Despesas"), this);
    m_bills->setObjectName(QStringLiteral("DBCheckBox1"));
    m_birthdays = new DBCheckBox(QStringLiteral("Exibir Aniversáriantes"), this);
    m_birthdays->setObjectName(QStringLiteral("DBCheckBox2"));
    auto *update = new QPushButton(QStringLiteral("Atualizar"), this);
    update->setObjectName(QStringLiteral("Button1"));
    update->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bills);
    layout->addWidget(m_birthdays);
    layout->addWidget(update, 0, Qt::AlignRight);
    resize(300, 130);
    connect(update, &QPushButton::clicked, this, Guarded(this, &TfrmConfigIni::Button1Click));
}

void TfrmConfigIni::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    if (!RequireLevel(LoggedUserLevel(), 3, this)) {
        return;
    }
    try {
        ClientDataSet &config = SharedDataSet(QStringLiteral("CDSconfig"));
        if (!config.isActive()) {
            config.open();
        }
        // The settings are kept in the first row, so the cursor moves there before both boxes are
        // bound to it.
        config.first();
        m_bills->setDataField(&config, QStringLiteral("CONTAS_INI"));
        m_birthdays->setDataField(&config, QStringLiteral("ANIVERSARIANTE_INI"));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmConfigIni::Button1Click()
{
    try {
        ClientDataSet &config = SharedDataSet(QStringLiteral("CDSconfig"));
        // A box change still waiting in Edit or Insert is posted first, so that the apply below
        // includes it.
        if (config.state() == ClientDataSet::State::Edit ||
            config.state() == ClientDataSet::State::Insert) {
            config.post();
        }
        // throwIfRefused turns a refused apply into a DbError, so the catch below shows the error
        // instead of the success message.
        config.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
        Dialogs().information(QStringLiteral("Atualizado com sucesso! "));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
