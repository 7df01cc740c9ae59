/*
 * Dialog that edits the server's IP and the database path, filled from the server settings file
 * when it opens. The update button first tries a connection to the combined address, and only on
 * success or after the user confirms does it save both values to the XML file and to the server
 * section of Config.ini.
 */
#include "settings/serverwindow.h"

#include "data/configini.h"
#include "data/maindatabase.h"
#include "settings/serversettings.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Configurações/Rede", TConfigRede);

TConfigRede::TConfigRede(QWidget *parent) : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void TConfigRede::setupUi()
{
    setObjectName(QStringLiteral("ConfigRede"));
    setWindowTitle(QStringLiteral("Atualizar Servidor"));
    auto *ipLabel = new QLabel(QStringLiteral("IP SERVIDOR"), this);
    ipLabel->setObjectName(QStringLiteral("Label1"));
    m_ip = new QLineEdit(this);
    m_ip->setObjectName(QStringLiteral("Edit1"));
    m_ip->setMaxLength(100);
    auto *pathLabel = new QLabel(QStringLiteral("DIRETORIO DO BANCO DE DADOS"), this);
    pathLabel->setObjectName(QStringLiteral("Label2"));
    // The default path stays unless FormCreate finds a saved one.
    m_path = new QLineEdit(QStringLiteral("C:/BD/DADOS.FDB"), this);
    m_path->setObjectName(QStringLiteral("Edit2"));
    m_path->setMaxLength(100);
    auto *update = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    update->setObjectName(QStringLiteral("Button1"));
    // The button does not become the dialog's default when it receives focus.
    update->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ipLabel);
    layout->addWidget(m_ip);
    layout->addWidget(pathLabel);
    layout->addWidget(m_path);
    layout->addWidget(update, 0, Qt::AlignRight);
    m_path->setMinimumWidth(300);
    connect(update, &QPushButton::clicked, this, Guarded(this, &TConfigRede::Button1Click));
}

void TConfigRede::FormCreate()
{
    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::InstalledIcon));
    const ServerSettings settings = ReadServerSettings();
    m_ip->setText(settings.ip);
    // An empty saved path keeps the default in the field, while the IP is always replaced, even by
    // empty text.
    if (!settings.dados.isEmpty()) {
        m_path->setText(settings.dados);
    }
}

void TConfigRede::Button1Click()
{
    // A typing error stored here would keep this workstation from starting:
    // the connection is tried first, and a failure is saved only on request.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = TryServerDatabase(m_ip->text() + u':' + m_path->text());
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty() &&
        !Dialogs().question(QStringLiteral("Aviso"),
                            failure + QStringLiteral("\n\nO programa não abrirá nesta estação "
                                                     "enquanto o servidor não responder. "
                                                     "Gravar assim mesmo?"))) {
        return;
    }
    // The XML file is written first, then the confirmation is shown, then the Config.ini section
    // is written.
    WriteServerSettings({m_ip->text(), m_path->text()});
    Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
    WriteServerSection(m_ip->text(), m_path->text());
}
