#pragma once
// The dated copy of the database, optionally sent to the FTP server.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TBackupBD : public QDialog
{
    Q_OBJECT

public:
    explicit TBackupBD(QWidget *parent = nullptr);

    bool isCopying() const { return m_copying; }

    void SpeedButton1Click();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setupUi();
    void FormCreate();
    // Runs work away from the window, which keeps painting the progress;
    // gives the error text, empty on success.
    QString runAside(const std::function<QString()> &work);
    void showProgress(int percent, const QString &line);

    QLineEdit *m_source;
    QLineEdit *m_destination;
    QPushButton *m_choose;
    QCheckBox *m_upload;
    QPushButton *m_start;
    QProgressBar *m_progress;
    QLabel *m_status;
    bool m_copying = false;
};
