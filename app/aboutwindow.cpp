/*
 * Builds the modal About dialog: a bold, enlarged title, a version line and a contact line are
 * stacked above an OK button that accepts the dialog. It is registered with the window registry
 * under the name Sobre, then centred and given the installed icon.
 */
#include "app/aboutwindow.h"

#include "data/configini.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Sobre", TfrmSobre);

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sistema Comercial  Brevantino "));

    auto *name = new QLabel(QStringLiteral("Sistema Comercial - Brevantino"), this);
    name->setObjectName(QStringLiteral("Label1"));
    QFont bold = name->font();
    bold.setBold(true);
    // The title is four points larger than the label's default font.
    bold.setPointSize(bold.pointSize() + 4);
    name->setFont(bold);
    auto *version = new QLabel(QStringLiteral("Versão: 1.5"), this);
    version->setObjectName(QStringLiteral("Label2"));
    auto *contact = new QLabel(QStringLiteral("Gestão comercial e de produção para confecções\n"
                                              "Contato: contato@brevantino.com.br"),
                               this);
    contact->setObjectName(QStringLiteral("Label3"));
    auto *close = new QPushButton(QStringLiteral("OK"), this);
    close->setObjectName(QStringLiteral("Button1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(contact);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::InstalledIcon));
}
