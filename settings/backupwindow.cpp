/*
 * Copies the main database to a new file and can then upload that copy over FTP. FormCreate shows
 * the database from the main connection, proposes a dated destination, and disables the start
 * button when the engine is on another host. Button1Click runs MakeBackupCopy and then UploadFile,
 * each on its own thread through runAside. A nested event loop keeps the window painting while
 * each runs, and progress reaches the window through queued calls. m_copying blocks a second
 * start, closing and rejecting until both steps end.
 */
#include "settings/backupwindow.h"

#include "data/configini.h"
#include "data/datafolder.h"
#include "data/maindatabase.h"
#include "settings/databasebackup.h"
#include "settings/ftpupload.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

SC_REGISTER_WINDOW("Configurações/Copia de segurança", TBackupBD);

TBackupBD::TBackupBD(QWidget *parent) : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void TBackupBD::setupUi()
{
    setObjectName(QStringLiteral("BackupBD"));
    setWindowTitle(QStringLiteral("Copia de Segurança"));

    auto *sourceLabel = new QLabel(QStringLiteral("Arquivo de Origem"), this);
    sourceLabel->setObjectName(QStringLiteral("Label1"));
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("Edit1"));
    auto *destinationLabel = new QLabel(QStringLiteral("Destino:"), this);
    destinationLabel->setObjectName(QStringLiteral("Label2"));
    m_destination = new QLineEdit(this);
    m_destination->setObjectName(QStringLiteral("Edit2"));
    m_choose = new QPushButton(QStringLiteral("..."), this);
    m_choose->setObjectName(QStringLiteral("SpeedButton1"));
    m_choose->setAutoDefault(false);
    m_choose->setFixedWidth(32);
    m_upload = new QCheckBox(QStringLiteral("Enviar copia para servidor ONLINE"), this);
    m_upload->setObjectName(QStringLiteral("CheckBox1"));
    m_start = new QPushButton(QStringLiteral("INICIAR CÓPIA"), this);
    m_start->setObjectName(QStringLiteral("Button1"));
    m_start->setAutoDefault(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label3"));
    // The engine's lines and errors can be long: they wrap inside the
    // window instead of widening it off the centre.
    m_status->setWordWrap(true);
    // The Ignored width keeps long text from setting the dialog's width. The fixed height of three
    // lines keeps the window from growing as messages change.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->setFixedHeight(m_status->fontMetrics().lineSpacing() * 3);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *layout = new QGridLayout(this);
    layout->addWidget(sourceLabel, 0, 0, 1, 2);
    layout->addWidget(m_source, 1, 0, 1, 2);
    layout->addWidget(destinationLabel, 2, 0, 1, 2);
    layout->addWidget(m_destination, 3, 0);
    layout->addWidget(m_choose, 3, 1);
    layout->addWidget(m_upload, 4, 0, 1, 2);
    layout->addWidget(m_progress, 5, 0, 1, 2);
    layout->addWidget(m_status, 6, 0, 1, 2);
    layout->addWidget(m_start, 7, 0, 1, 2, Qt::AlignRight);
    m_destination->setMinimumWidth(420);

    connect(m_choose, &QPushButton::clicked, this, Guarded(this, &TBackupBD::SpeedButton1Click));
    connect(m_start, &QPushButton::clicked, this, Guarded(this, &TBackupBD::Button1Click));
}

void TBackupBD::FormCreate()
{
    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::InstalledIcon));
    const QString database = MainConnectionParams().database;
    m_source->setText(database);
    // The engine's backup reads the file where it lies.
    if (!BackupRunsHere(database)) {
        Dialogs().information(QStringLiteral("Efetue a Cópia de Segurança no Servidor"));
        m_start->setEnabled(false);
    }
    // The path is shown with native separators, and Button1Click converts it back with
    // fromNativeSeparators.
    m_destination->setText(QDir::toNativeSeparators(ProposedBackupPath()));
}

void TBackupBD::SpeedButton1Click()
{
    const QString name =
        Dialogs().saveFile(QStringLiteral("Salvar cópia de segurança"),
                           QStringLiteral("Banco de dados|*.FDB"), DataFolder::path());
    // A cancelled dialog returns an empty name and leaves the destination as it was. Otherwise
    // .FDB is appended, so "copia" becomes "copia.FDB".
    if (!name.isEmpty()) {
        m_destination->setText(name + QStringLiteral(".FDB"));
    }
}

void TBackupBD::showProgress(int percent, const QString &line)
{
    m_progress->setValue(percent);
    // An empty line keeps the previous status text and moves only the bar.
    if (!line.isEmpty()) {
        m_status->setText(line);
    }
}

QString TBackupBD::runAside(const std::function<QString()> &work)
{
    QString error;
    QEventLoop loop;
    // The lambda captures error and work by reference. Both stay valid because runAside does not
    // return before wait() confirms that the thread has ended.
    QThread *thread = QThread::create([&error, &work] { error = work(); });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // ExcludeUserInputEvents lets paints and the queued progress calls run but holds back clicks
    // and keys. The loop quits when the thread's finished signal arrives.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    return error;
}

void TBackupBD::Button1Click()
{
    // Guards against a second copy starting while one is in progress.
    if (m_copying) {
        return;
    }
    m_copying = true;
    m_start->setEnabled(false);
    m_progress->setValue(0);
    ConnectionParams source = MainConnectionParams();
    source.database = m_source->text().trimmed();
    const QString destination = QDir::fromNativeSeparators(m_destination->text().trimmed());
    // A QPointer is used so that a progress call arriving after the window is destroyed finds self
    // null and does nothing.
    QPointer<TBackupBD> self(this);
    const auto progress = [self](int percent, const QString &line) {
        // progress is called on the worker thread. The queued call runs showProgress on the
        // window's thread instead.
        QMetaObject::invokeMethod(
            self.data(),
            [self, percent, line] {
                if (self) {
                    self->showProgress(percent, line);
                }
            },
            Qt::QueuedConnection);
    };
    // runAside expects an error text, so any std::exception from the copy becomes its what() text.
    // An empty text means success.
    const QString copyError = runAside([&] {
        try {
            MakeBackupCopy(source, destination, progress);
            return QString();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    QString uploadError;
    // The upload runs only after a successful copy with the box ticked. It sends the new copy,
    // which the server receives as DADOS.FDB.
    if (copyError.isEmpty() && m_upload->isChecked()) {
        m_status->setText(QStringLiteral("Enviando para o servidor..."));
        const FtpSettings ftp = ConfigFtpSettings();
        // The consistent copy is what goes out, under the usual name.
        uploadError =
            runAside([&] { return UploadFile(ftp, destination, QStringLiteral("DADOS.FDB")); });
    }
    // The flag and the button are reset before any message box, so the window can close once the
    // dialog is answered.
    m_copying = false;
    m_start->setEnabled(true);
    // A copy failure leaves the engine's text in the status line under a generic message. An
    // upload failure clears the status and shows the error itself.
    if (!copyError.isEmpty()) {
        m_status->setText(copyError);
        Dialogs().information(QStringLiteral("Não foi possível copiar o arquivo"));
        return;
    }
    if (!uploadError.isEmpty()) {
        m_status->setText(QString());
        Dialogs().error(uploadError);
        return;
    }
    m_status->setText(QString());
    Dialogs().information(QStringLiteral("O arquivo foi copiado com sucesso"));
}

void TBackupBD::closeEvent(QCloseEvent *event)
{
    // The copy in progress must finish; half a copy is no backup.
    if (m_copying) {
        // Closing the window is ignored while a copy is running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// While copying, reject (for example, Escape) does nothing, in line with closeEvent.
void TBackupBD::reject()
{
    if (!m_copying) {
        QDialog::reject();
    }
}
