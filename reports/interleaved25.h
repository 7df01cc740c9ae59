#pragma once
// Interleaved 2 of 5 bars, encoded by zint.

#include <QList>
#include <QString>

struct BarcodeBar
{
    qreal left = 0;  // modules from the start of the symbol
    qreal width = 0; // 1 narrow, 3 wide
};

struct BarcodeBars
{
    QList<BarcodeBar> bars;
    qreal modules = 0; // width of the symbol without quiet zones
};

// Digits are taken in pairs from the left, a last odd digit is left out, and no
// check digit is added. No digits at all still give the start and stop
// patterns; anything but digits gives no bars.
BarcodeBars Interleaved2of5Bars(const QString &digits);
