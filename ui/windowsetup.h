#pragma once
// What every window does when it opens (centre, colour, icon, level) and the
// confirmations the windows share.

#include "ui/colourname.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

class ClientDataSet;
class QPushButton;

// A button with its object name that Enter in a box does not press.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text);

// left = (screen width - window width) / 2, top likewise, halves rounded
// toward zero. A window not sized yet is first given its layout's size.
void CentreWindow(QWidget *window);

// The colour of APARENCIA/COR ("$00A2A251" when missing); an unreadable
// colour leaves the window as it was.
void ApplyWindowColour(QWidget *window);
// The colour, and the icon of APARENCIA/icone (iconDefault when missing); an
// icon that cannot be loaded is ignored.
void ApplyWindowAppearance(QWidget *window, const QString &iconDefault);
// Paints the window's background with a colour; children without a colour
// of their own (labels, group boxes, check boxes) take it too.
void SetWindowColour(QWidget *window, const QColor &colour);

// Below the required level: "Acesso não Permitido!" and the window is marked
// refused, so ShowModalAndFree does not show it. Gives whether it may open.
bool RequireLevel(int level, int required, QWidget *window);
bool WasRefused(const QWidget *window);

// Creates the window, shows it modally unless its set-up refused it, and
// deletes it when it closes, also when showing it throws. Gives the dialog's
// result (Rejected for a refused window).
template <class Window, class... Args> int ShowModalAndFree(Args &&...args)
{
    const std::unique_ptr<Window> window = std::make_unique<Window>(std::forward<Args>(args)...);
    if (WasRefused(window.get())) {
        return QDialog::Rejected;
    }
    return window->exec();
}

// The same, with the variable other windows reach the open window through:
// it holds the window while it is shown and is cleared afterwards.
template <class Window, class... Args>
int ShowModalAndFree(QPointer<Window> &instance, Args &&...args)
{
    struct Clear
    {
        QPointer<Window> &instance;
        ~Clear() { instance.clear(); }
    } clear{instance};
    const std::unique_ptr<Window> window = std::make_unique<Window>(std::forward<Args>(args)...);
    instance = window.get();
    if (WasRefused(window.get())) {
        return QDialog::Rejected;
    }
    return window->exec();
}

// A yes/no box captioned "ALERTA"; the caller abandons its handler on false.
bool ConfirmOrAbort(const QString &question);

// "Deseja realmente excluir esse registro?" (caption "AVISO"); on yes deletes
// the current row and applies with errors tolerated, then tells "Excluido com
// sucesso", or the database's refusal when the row could not be deleted.
// Gives whether the row is gone from the table.
bool ConfirmAndDelete(ClientDataSet &dataset);
