/*
 * Turns a stored colour text into a QColor. ParseColourName first looks up the trimmed, lowercased
 * text in the name table, which maps each name to a colour number. Otherwise it reads the text as
 * hexadecimal after "$" or "0x", or as a signed or unsigned decimal. In both cases the 32-bit
 * number goes to fromNumber. Its top byte chooses a plain BGR colour, a system colour from a fixed
 * table, or an invalid colour.
 */
#include "ui/colourname.h"

#include <QHash>

namespace {

// Colour numbers: 0x00BBGGRR for a plain colour, 0xFF0000nn for system
// colour nn.
constexpr quint32 SystemColour = 0xFF000000u;

// Red is the low byte. 0x0000FF (clRed) gives QColor(255, 0, 0), and 0xFF0000 (clBlue) gives
// QColor(0, 0, 255).
QColor fromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor systemColour(quint32 index)
{
    // The standard values of the desktop the system ran on.
    static const QHash<quint32, QColor> colours = {
        {0, QColor(200, 200, 200)},  // clScrollBar
        {1, QColor(0, 0, 0)},        // clBackground
        {2, QColor(153, 180, 209)},  // clActiveCaption
        {3, QColor(191, 205, 219)},  // clInactiveCaption
        {4, QColor(240, 240, 240)},  // clMenu
        {5, QColor(255, 255, 255)},  // clWindow
        {6, QColor(100, 100, 100)},  // clWindowFrame
        {7, QColor(0, 0, 0)},        // clMenuText
        {8, QColor(0, 0, 0)},        // clWindowText
        {9, QColor(0, 0, 0)},        // clCaptionText
        {10, QColor(180, 180, 180)}, // clActiveBorder
        {11, QColor(244, 247, 252)}, // clInactiveBorder
        {12, QColor(171, 171, 171)}, // clAppWorkSpace
        {13, QColor(0, 120, 215)},   // clHighlight
        {14, QColor(255, 255, 255)}, // clHighlightText
        {15, QColor(240, 240, 240)}, // clBtnFace
        {16, QColor(160, 160, 160)}, // clBtnShadow
        {17, QColor(109, 109, 109)}, // clGrayText
        {18, QColor(0, 0, 0)},       // clBtnText
        {19, QColor(0, 0, 0)},       // clInactiveCaptionText
        {20, QColor(255, 255, 255)}, // clBtnHighlight
        {21, QColor(105, 105, 105)}, // cl3DDkShadow
        {22, QColor(227, 227, 227)}, // cl3DLight
        {23, QColor(0, 0, 0)},       // clInfoText
        {24, QColor(255, 255, 225)}, // clInfoBk
        {26, QColor(0, 102, 204)},   // clHotLight
        {27, QColor(185, 209, 234)}, // clGradientActiveCaption
        {28, QColor(215, 228, 242)}, // clGradientInactiveCaption
        {29, QColor(0, 120, 215)},   // clMenuHighlight
        {30, QColor(240, 240, 240)}, // clMenuBar
    };
    // Index 25 and anything above 30 are absent. QHash::value then returns a default QColor, which
    // is invalid.
    return colours.value(index);
}

QColor fromNumber(quint32 value)
{
    // The top byte picks the case. For example, 0xFF00000F has top byte 0xFF, so it becomes system
    // colour 15, (240, 240, 240). 0x02 values still read their low three bytes as BGR.
    switch (value >> 24) {
    case 0x00:
    case 0x02: // palette-relative: the same red, green and blue
        return fromBgr(value);
    case 0xFF:
        return systemColour(value & 0xFF);
    default: // clNone, clDefault and palette indexes paint nothing
        return QColor();
    }
}

// Keys are lowercase because the lookup lowercases the text, so "clBtnFace" and "CLBTNFACE" both
// find clbtnface.
const QHash<QString, quint32> &namedColours()
{
    static const QHash<QString, quint32> names = {
        {QStringLiteral("clblack"), 0x000000},
        {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},
        {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},
        {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},
        {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},
        {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},
        {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},
        {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},
        {QStringLiteral("clltgray"), 0xC0C0C0},
        {QStringLiteral("cldkgray"), 0x808080},
        {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0},
        {QStringLiteral("clskyblue"), 0xF0CAA6},
        {QStringLiteral("clcream"), 0xF0FBFF},
        {QStringLiteral("clmedgray"), 0xA4A0A0},
        {QStringLiteral("clscrollbar"), SystemColour | 0},
        {QStringLiteral("clbackground"), SystemColour | 1},
        {QStringLiteral("clactivecaption"), SystemColour | 2},
        {QStringLiteral("clinactivecaption"), SystemColour | 3},
        {QStringLiteral("clmenu"), SystemColour | 4},
        {QStringLiteral("clwindow"), SystemColour | 5},
        {QStringLiteral("clwindowframe"), SystemColour | 6},
        {QStringLiteral("clmenutext"), SystemColour | 7},
        {QStringLiteral("clwindowtext"), SystemColour | 8},
        {QStringLiteral("clcaptiontext"), SystemColour | 9},
        {QStringLiteral("clactiveborder"), SystemColour | 10},
        {QStringLiteral("clinactiveborder"), SystemColour | 11},
        {QStringLiteral("clappworkspace"), SystemColour | 12},
        {QStringLiteral("clhighlight"), SystemColour | 13},
        {QStringLiteral("clhighlighttext"), SystemColour | 14},
        {QStringLiteral("clbtnface"), SystemColour | 15},
        {QStringLiteral("clbtnshadow"), SystemColour | 16},
        {QStringLiteral("clgraytext"), SystemColour | 17},
        {QStringLiteral("clbtntext"), SystemColour | 18},
        {QStringLiteral("clinactivecaptiontext"), SystemColour | 19},
        {QStringLiteral("clbtnhighlight"), SystemColour | 20},
        {QStringLiteral("cl3ddkshadow"), SystemColour | 21},
        {QStringLiteral("cl3dlight"), SystemColour | 22},
        {QStringLiteral("clinfotext"), SystemColour | 23},
        {QStringLiteral("clinfobk"), SystemColour | 24},
        {QStringLiteral("clhotlight"), SystemColour | 26},
        {QStringLiteral("clgradientactivecaption"), SystemColour | 27},
        {QStringLiteral("clgradientinactivecaption"), SystemColour | 28},
        {QStringLiteral("clmenuhighlight"), SystemColour | 29},
        {QStringLiteral("clmenubar"), SystemColour | 30},
    };
    return names;
}

} // namespace

QColor ParseColourName(const QString &text)
{
    const QString trimmed = text.trimmed();
    const auto named = namedColours().constFind(trimmed.toLower());
    if (named != namedColours().constEnd()) {
        return fromNumber(*named);
    }
    bool ok = false;
    qint64 number = 0;
    // At most eight hex digits, so the value fits 32 bits. A longer text, or "$" with no digits,
    // leaves ok false and yields an invalid colour.
    if (trimmed.startsWith(QLatin1Char('$'))) {
        const QString digits = trimmed.mid(1);
        number = digits.size() <= 8 ? digits.toLongLong(&ok, 16) : 0;
    } else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(2);
        number = digits.size() <= 8 ? digits.toLongLong(&ok, 16) : 0;
    } else {
        // A decimal is accepted from -2147483648 to 4294967295. For example, -16777201 is the
        // signed form of 0xFF00000F, so it becomes system colour 15.
        number = trimmed.toLongLong(&ok, 10);
        // A 32-bit colour number written as a signed decimal (system colours).
        ok = ok && number >= -0x80000000LL && number <= 0xFFFFFFFFLL;
    }
    // Any text that did not parse, or fell outside the range, gives an invalid colour.
    if (!ok || number < -0x80000000LL) {
        return QColor();
    }
    // The cast keeps the 32-bit pattern, so negative decimals land on their unsigned value.
    return fromNumber(quint32(number));
}
