/*
 * Lets the user set the program's look: six swatches each store a colour and repaint this window,
 * and two fields hold the main and report picture paths. Picking a report picture also writes it,
 * as JPEG, into the first row of the shared company dataset at once. The main picture is saved
 * together with the report path only when Atualizar is clicked, after being converted to JPEG if
 * it is another readable kind. FormCreate fills the fields from the saved settings, or from
 * defaults when these are empty, so it must run after setupUi has built the fields.
 */
#include "app/appearancewindow.h"

#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "settings/settingsnames.h"
#include "ui/actionguard.h"
#include "ui/dbimage.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

SC_REGISTER_WINDOW("Configurações/Aparência", TfrmAparencia);

namespace {
const QString PictureFilter =
    QStringLiteral("Imagens|*.jpg;*.jpeg;*.bmp;*.png|Todos os arquivos|*.*");

// The main picture as a JPEG file, which every workstation can show: a
// picture of another kind is converted into the data folder's image folder.
// A name that is no readable picture stays as it was typed.
QString MainPictureAsJpeg(const QString &path)
{
    const QString file = ResolveProgramPath(path);
    // A name that is not an existing file, or is already JPEG, is returned unchanged.
    if (!QFileInfo(file).isFile() || QImageReader(file).format() == "jpeg") {
        return path;
    }
    const std::optional<QByteArray> jpeg = ReadPictureAsJpeg(file);
    if (!jpeg) {
        return path;
    }
    // mkpath(".") creates the image folder when it is missing and fails only if it cannot be
    // created.
    const QDir folder(DataFolder::filePath(QStringLiteral("image")));
    if (!folder.mkpath(QStringLiteral("."))) {
        return path;
    }
    // The output is named after the source's base name, so a picture.png becomes
    // image/picture.jpg, and an existing file of that name is overwritten.
    QFile converted(folder.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".jpg")));
    // A failed open or a short write keeps the typed path, so the field never points at a partial
    // file.
    if (!converted.open(QIODevice::WriteOnly) || converted.write(*jpeg) != jpeg->size()) {
        return path;
    }
    return converted.fileName();
}
} // namespace

const QStringList &TfrmAparencia::SwatchColours()
{
    // This function-local static is built once and shared by the swatch grid, the tool tips and
    // SwatchClick.
    static const QStringList colours = {
        QStringLiteral("$00A2A251"),
        QStringLiteral("clCream"),
        QStringLiteral("clGradientActiveCaption"),
        QStringLiteral("$0079DDF7"),
        QStringLiteral("$003C3CFF"),
        QStringLiteral("$00D3A8FF"),
    };
    return colours;
}

TfrmAparencia::TfrmAparencia(QWidget *parent) : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void TfrmAparencia::setupUi()
{
    setObjectName(QStringLiteral("frmAparencia"));
    setWindowTitle(QStringLiteral("Aparência do Sistema"));

    auto *group = new QGroupBox(QStringLiteral("  Cor  do Sistema  "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *swatches = new QGridLayout(group);
    for (int index = 0; index < SwatchColours().size(); ++index) {
        auto *swatch = new QPushButton(group);
        swatch->setObjectName(QStringLiteral("Shape%1").arg(index + 1));
        swatch->setFixedSize(90, 40);
        swatch->setFlat(true);
        swatch->setAutoFillBackground(true);
        const QColor colour = ParseColourName(SwatchColours().at(index));
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid #555;").arg(colour.name()));
        swatch->setToolTip(SwatchColours().at(index));
        // The swatches form three columns, so index 4 goes to row 1, column 1.
        swatches->addWidget(swatch, index / 3, index % 3);
        // The index is passed 1-based, because SwatchClick numbers swatches from 1 to 6.
        connect(swatch, &QPushButton::clicked, this,
                Guarded([this, index] { SwatchClick(index + 1); }));
    }

    auto *mainLabel =
        new QLabel(QStringLiteral("Imagem Principal  (tam. ideal 600px X 334px)"), this);
    mainLabel->setObjectName(QStringLiteral("Label1"));
    m_mainPicture = new QLineEdit(this);
    m_mainPicture->setObjectName(QStringLiteral("Edit1"));
    auto *mainPick = new QToolButton(this);
    mainPick->setObjectName(QStringLiteral("SpeedButton1"));
    mainPick->setText(QStringLiteral("..."));

    auto *reportLabel =
        new QLabel(QStringLiteral("Imagem Relatório  (tam. ideal 200px X 110px)"), this);
    reportLabel->setObjectName(QStringLiteral("Label2"));
    m_reportPicture = new QLineEdit(this);
    m_reportPicture->setObjectName(QStringLiteral("Edit2"));
    auto *reportPick = new QToolButton(this);
    reportPick->setObjectName(QStringLiteral("SpeedButton2"));
    reportPick->setText(QStringLiteral("..."));

    auto *update = new QPushButton(QStringLiteral("Atualizar"), this);
    update->setObjectName(QStringLiteral("Button1"));
    update->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(group, 0, 0, 1, 2);
    layout->addWidget(mainLabel, 1, 0, 1, 2);
    layout->addWidget(m_mainPicture, 2, 0);
    layout->addWidget(mainPick, 2, 1);
    layout->addWidget(reportLabel, 3, 0, 1, 2);
    layout->addWidget(m_reportPicture, 4, 0);
    layout->addWidget(reportPick, 4, 1);
    layout->addWidget(update, 5, 0, 1, 2, Qt::AlignRight);
    m_mainPicture->setMinimumWidth(420);

    connect(mainPick, &QToolButton::clicked, this,
            Guarded(this, &TfrmAparencia::SpeedButton1Click));
    connect(reportPick, &QToolButton::clicked, this,
            Guarded(this, &TfrmAparencia::SpeedButton2Click));
    connect(update, &QPushButton::clicked, this, Guarded(this, &TfrmAparencia::Button1Click));
}

void TfrmAparencia::FormCreate()
{
    CentreWindow(this);
    const QString picture1 = ConfigPicture1();
    const QString picture2 = ConfigPicture2();
    m_mainPicture->setText(picture1.isEmpty() ? QString(ConfigIniDefault::Picture1) : picture1);
    m_reportPicture->setText(picture2.isEmpty() ? QString(ConfigIniDefault::Picture2Proposal)
                                                : picture2);
    ApplyWindowColour(this);
}

void TfrmAparencia::SwatchClick(int swatch)
{
    // value() returns an empty string outside 0 to 5, so any swatch number other than 1 to 6 does
    // nothing.
    const QString colour = SwatchColours().value(swatch - 1);
    if (colour.isEmpty()) {
        return;
    }
    WriteColour(colour);
    // The colour is stored first, then applied here to this window only.
    SetWindowColour(this, ParseColourName(colour));
}

void TfrmAparencia::SpeedButton1Click()
{
    const QString file = Dialogs().openFile(QStringLiteral("Imagem Principal"), PictureFilter);
    if (!file.isEmpty()) {
        m_mainPicture->setText(file);
    }
}

void TfrmAparencia::SpeedButton2Click()
{
    const QString file = Dialogs().openFile(QStringLiteral("Imagem Relatório"), PictureFilter);
    if (file.isEmpty()) {
        return;
    }
    // The path is shown even if the file later proves unreadable.
    m_reportPicture->setText(file);
    // The logo goes into the company row at once, for the print-outs, as
    // JPEG whatever kind of picture was chosen.
    const std::optional<QByteArray> jpeg = ReadPictureAsJpeg(file);
    if (!jpeg) {
        Dialogs().information(QStringLiteral("Arquivo Invalido!"));
        return;
    }
    ClientDataSet &company = SharedDataSet(CompanyDataSet);
    try {
        if (!company.isActive()) {
            company.open();
        }
        // The picture always goes into the first row of the company dataset.
        company.first();
        company.edit();
        company.setValue(QStringLiteral("FOTO"), *jpeg);
        company.post();
        const ApplyResult result = company.applyUpdates(ClientDataSet::NoErrorAllowed);
        if (!result.ok()) {
            // On a failed apply the pending edit is discarded, so the dataset does not keep an
            // unsaved picture.
            company.cancelUpdates();
            Dialogs().error(result.firstError);
            return;
        }
    } catch (const DbError &error) {
        // Updates are cancelled only if the dataset is open, since the exception may come from
        // open() itself.
        if (company.isActive()) {
            company.cancelUpdates();
        }
        Dialogs().error(error.message());
        return;
    }
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

void TfrmAparencia::Button1Click()
{
    // The converted path is written back into the field first, so the JPEG's location is what gets
    // saved and shown.
    m_mainPicture->setText(MainPictureAsJpeg(m_mainPicture->text()));
    if (!WritePictures(m_mainPicture->text(), m_reportPicture->text())) {
        Dialogs().error(
            QStringLiteral("Não foi possível gravar %1.").arg(DataFolder::configIniPath()));
        return;
    }
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}
