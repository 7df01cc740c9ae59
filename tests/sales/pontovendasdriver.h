#pragma once
// Drives the quick point of sale as a user does: cells typed in the lines
// grid, boxes typed and left, buttons clicked; and reaches the modal windows
// it opens. The database is the data module's.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class DBGrid;
class QLineEdit;
class ScriptedDialogService;
class TfrmPontoVendas;

// Runs the action on the window of that class once it shows: a modal window
// holds the test's own code until it closes.
template <class Window> void WhenShown(std::function<void(Window *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, ticks] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(window);
                return;
            }
        }
        if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

QStringList DialogDefaults(const ScriptedDialogService &dialogs);

template <class Widget> Widget *child(QWidget &window, const char *name)
{
    return window.findChild<Widget *>(QLatin1String(name));
}

void showPointOfSale(TfrmPontoVendas &window);
DBGrid *grid(TfrmPontoVendas &window);
// F2 on the cell of the current line, the text, Enter.
void typeCell(TfrmPontoVendas &window, const QString &field, const QString &text);
// A new line of the grid: its reference, then its quantity.
void addLine(TfrmPontoVendas &window, const QString &ref, const QString &quantity);
// Types into a box and leaves it for the next one.
void typeInto(QLineEdit *box, const QString &text, QWidget *next);
void chooseSeller(TfrmPontoVendas &window, const QString &name);
void newSale(TfrmPontoVendas &window);
QString saleColumn(int sale, const QString &column);
