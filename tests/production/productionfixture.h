#pragma once
// A small cutting shop: a cutter, a fabric held in three colours, a thread
// without colours and two products to cut.

#include "data/database.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

struct ProductionFixture
{
    int cutter = 0;   // supplier "Corte", cutting cost "1,50"
    int fabric = 0;   // "MALHA" production raw material, colours below
    int blue = 0;     // "Azul": 10 pieces, 30 kg
    int red = 0;      // "Vermelho": 10 pieces, 30 kg
    int green = 0;    // "Verde": 10 pieces, no weight
    int thread = 0;   // "LINHA" without colours: 5 pieces, 3 kg
    int shirt = 0;    // "C100" "Camiseta", RENDIMENTO 4, no colours
    int trousers = 0; // "S200" "Calça", RENDIMENTO 2, no colours
};

ProductionFixture SeedProductionData(Connection &db);

// A cutting operation of the cutter; gives its ID.
int InsertCuttingOperation(Connection &db, const ProductionFixture &shop);
// A reference line; gives its ID.
int InsertRefLine(Connection &db, int operation, int product, const QString &percentage,
                  const QString &received, const QString &unitValue = QString());
// A raw material line of the fabric in a colour (0: the thread, no colour).
int InsertRawLine(Connection &db, int operation, int product, int colour,
                  const QString &colourName, const QVariant &pieces, const QString &kilograms);

QStringList TableRows(Connection &db, const QString &table);
int CountRows(Connection &db, const QString &table, const QString &where = QString(),
              const QVariantList &values = {});
QVariant ValueOf(Connection &db, const QString &sql, const QVariantList &values = {});

// Saves a picture of the window as name in the folder SC_SCREENSHOT_DIR
// names; does nothing when it names none. Gives whether it could.
bool SaveWindowPicture(QWidget &window, const QString &name);

// Runs act on the modal window of class W as soon as it is shown (it must
// close it), from inside the event loop that shows it.
template <class W, class F> void WhenModal(F act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() mutable {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*window);
        }
    });
    timer->start();
}
