/*
 * Helpers each window calls while it is built: centring, the background colour and icon from the
 * configuration, the access-level check and the shared delete confirmation. RequireLevel marks a
 * refused window with a dynamic property that WasRefused reads. That mark is how ShowModalAndFree
 * and WindowRegistry::openModal skip showing a window after it has been constructed.
 */
#include "ui/windowsetup.h"

#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "ui/dialogs.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>

namespace {
const char *const RefusedProperty = "sc_accessRefused";
} // namespace

void CentreWindow(QWidget *window)
{
    // Without an explicit resize the width would still be the default one, so adjustSize first
    // gives the layout's size.
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
    }
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    // Example: a 1920-wide screen and an 801-wide window give a left edge of (1920 - 801) / 2 =
    // 559.
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
}

void SetWindowColour(QWidget *window, const QColor &colour)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    // Without autoFillBackground the palette's Window colour would not be painted.
    window->setAutoFillBackground(true);
}

void ApplyWindowColour(QWidget *window)
{
    const QColor colour = ParseColourName(ConfigColour());
    if (colour.isValid()) {
        SetWindowColour(window, colour);
    }
}

void ApplyWindowAppearance(QWidget *window, const QString &iconDefault)
{
    ApplyWindowColour(window);
    const QString path = ResolveProgramPath(ConfigIcon(iconDefault));
    if (path.isEmpty()) {
        return;
    }
    // QIcon loads lazily and never says it failed; read the file first.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (!image.isNull()) {
        QIcon icon(path);
        if (icon.isNull()) {
            icon = QIcon(QPixmap::fromImage(image));
        }
        window->setWindowIcon(icon);
    }
}

bool RequireLevel(int level, int required, QWidget *window)
{
    if (level >= required) {
        return true;
    }
    Dialogs().information(QStringLiteral("Acesso não Permitido!"));
    if (window) {
        window->setProperty(RefusedProperty, true);
    }
    return false;
}

bool WasRefused(const QWidget *window)
{
    return window && window->property(RefusedProperty).toBool();
}

bool ConfirmOrAbort(const QString &question)
{
    return Dialogs().question(QStringLiteral("ALERTA"), question);
}

bool ConfirmAndDelete(ClientDataSet &dataset)
{
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja realmente excluir esse registro?"))) {
        return false;
    }
    // The question comes first, so with no row selected the user is still asked before DbError is
    // thrown.
    if (dataset.recNo() < 0) {
        throw DbError(QStringLiteral("Nenhum registro selecionado"));
    }
    const bool editing = dataset.state() == ClientDataSet::State::Edit ||
                         dataset.state() == ClientDataSet::State::Insert;
    // The row being edited or inserted counts as one pending change of its own: a changeCount of 1
    // while editing means no other changes.
    const bool otherChanges = dataset.changeCount() - (editing ? 1 : 0) > 0;
    dataset.deleteRecord();
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        // The refused row comes back, so the window shows what the table
        // holds; other pending changes are the window's to keep.
        if (!otherChanges) {
            // cancelUpdates would also drop the window's other pending changes, so it runs only
            // when the delete was the sole one.
            dataset.cancelUpdates();
        }
        Dialogs().error(result.firstError);
        return false;
    }
    Dialogs().information(QStringLiteral("Excluido com sucesso"));
    return true;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}
