/*
 * Provides the Qt-backed dialog service, whose modal boxes are parented to the active modal widget
 * or else the active window. Dialogs() returns whichever service SetDialogService installed, or
 * falls back to a single static QtDialogService. The file also loads Qt's Brazilian Portuguese
 * base translations once, and turns pipe-separated file filters into Qt's format.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// Function-local static, created on first use and shared by every caller.
QtDialogService &qtService()
{
    static QtDialogService service;
    return service;
}

// Returns a reference to the pointer, so SetDialogService can assign through it.
DialogService *&installed()
{
    static DialogService *service = nullptr;
    return service;
}

// Prefers an open modal dialog, so a box raised from inside a dialog stays above it.
QWidget *dialogParent()
{
    QWidget *parent = QApplication::activeModalWidget();
    return parent ? parent : QApplication::activeWindow();
}

void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

} // namespace

bool InstallStandardTranslations()
{
    // Set only after a successful install, so a failed attempt is retried on the next call.
    static QTranslator *translator = nullptr;
    if (translator) {
        return true;
    }
    auto *loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        // Discarded when the translation file cannot be loaded or installed.
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

QString ProgramTitle()
{
    return QStringLiteral("Sistema Comercial - Brevantino 1.5");
}

void QtDialogService::information(const QString &text)
{
    showBox(QMessageBox::NoIcon, ProgramTitle(), text);
}

void QtDialogService::warning(const QString &caption, const QString &text)
{
    showBox(QMessageBox::Warning, caption, text);
}

void QtDialogService::error(const QString &text)
{
    showBox(QMessageBox::Critical, ProgramTitle(), text);
}

bool QtDialogService::question(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    // The workstations run in Portuguese whatever translations Qt finds.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // As the system's boxes always did: Enter answers yes, Esc answers no.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Closing the box with Esc counts as No.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::inputBox(const QString &caption, const QString &prompt,
                                                 const QString &defaultText)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancelled dialog gives nullopt, which keeps it apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

QString QtDialogService::openFile(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, QString(), QtFileFilter(filter));
}

QString QtDialogService::saveFile(const QString &caption, const QString &filter,
                                  const QString &suggested)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, suggested, QtFileFilter(filter));
}

QString QtFileFilter(const QString &filter)
{
    // A string without a pipe is taken as Qt-style already.
    if (!filter.contains(QLatin1Char('|'))) {
        return filter;
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read in caption/pattern pairs, and semicolons between patterns become spaces.
    // "Imagens|*.jpg;*.png" gives "Imagens (*.jpg *.png)". A trailing caption without patterns is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

DialogService &Dialogs()
{
    DialogService *service = installed();
    return service ? *service : qtService();
}

DialogService *SetDialogService(DialogService *service)
{
    DialogService *previous = installed();
    installed() = service;
    // Gives the Qt service instead of null when nothing was installed, so the caller can always
    // reinstall the returned pointer to restore the previous state.
    return previous ? previous : &qtService();
}
