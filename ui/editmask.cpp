/*
 * Translates masks in the windows' notation into Qt input masks, and recovers what the user typed
 * from a masked line edit's display text. ConvertEditMask maps each mask character to its Qt
 * counterpart, escapes literals that Qt would read as mask letters, and appends the blank
 * character. MaskedInput walks the Qt mask to learn which display positions are input and which
 * are literals.
 */
#include "ui/editmask.h"

#include <QHash>
#include <QList>

namespace {

// Characters with a meaning in a Qt input mask; a literal among them needs a backslash.
const QString QtMaskCharacters = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");

// Input positions of a Qt input mask: true for a place the user types into,
// false for a literal.
QList<bool> inputPositions(const QString &inputMask, QChar *blank)
{
    // Produces one entry per displayed character. The case markers take no display position, and
    // an escaped character is one literal position.
    QString mask = inputMask;
    *blank = QLatin1Char(' ');
    const qsizetype separator = mask.lastIndexOf(QLatin1Char(';'));
    // A trailing ";c" is read only when the separator is second to last. "99-99;_" gives blank '_'
    // and mask "99-99".
    if (separator >= 0 && separator == mask.size() - 2) {
        *blank = mask.at(separator + 1);
        mask.truncate(separator);
    }
    QList<bool> positions;
    static const QString input = QStringLiteral("AaNnXx90Dd#HhBb");
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            positions << false;
            ++i;
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            continue;
        } else {
            positions << input.contains(c);
        }
    }
    return positions;
}

} // namespace

EditMask ConvertEditMask(const QString &mask)
{
    EditMask result;
    QString body = mask;
    QChar blank = QLatin1Char('_');
    // The optional fields ";1;_" at the end.
    const QStringList fields = mask.split(QLatin1Char(';'));
    // "(##) ####-####;1;_" splits into three fields, giving saveLiterals true and blank '_'. A
    // mask whose second field is not 0 or 1 is kept whole as the body.
    if (fields.size() >= 2 && fields.size() <= 3 &&
        (fields.at(1) == QLatin1String("0") || fields.at(1) == QLatin1String("1"))) {
        body = fields.at(0);
        result.saveLiterals = fields.at(1) == QLatin1String("1");
        if (fields.size() == 3 && !fields.at(2).isEmpty()) {
            blank = fields.at(2).at(0);
        }
    }
    // Mask characters with a Qt counterpart; '_' shows a blank.
    static const QHash<QChar, QChar> counterparts = {
        {u'0', u'9'}, {u'9', u'0'}, {u'#', u'#'}, {u'L', u'A'}, {u'l', u'a'}, {u'A', u'N'},
        {u'a', u'n'}, {u'C', u'X'}, {u'c', u'x'}, {u'>', u'>'}, {u'_', u' '}};
    QString converted;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (counterparts.contains(c)) {
            converted += counterparts.value(c);
        } else if (c == u'!') {
            continue; // where blanks are trimmed: no meaning here
        } else if (c == u'<') {
            // "<>" becomes Qt's '!', which turns case conversion off, and both characters are
            // consumed. A lone '<' stays lowercase.
            const bool asTyped = i + 1 < body.size() && body.at(i + 1) == u'>';
            converted += asTyped ? u'!' : u'<';
            i += asTyped ? 1 : 0;
        } else {
            // A literal, escaped or not; Qt needs its own mask letters escaped.
            const QChar literal = c == u'\\' && i + 1 < body.size() ? body.at(++i) : c;
            if (QtMaskCharacters.contains(literal)) {
                converted += u'\\';
            }
            converted += literal;
        }
    }
    // An empty body gives an empty mask rather than one made of just ";_".
    result.inputMask = converted.isEmpty() ? QString() : converted + QLatin1Char(';') + blank;
    return result;
}

QString MaskedInput(const QString &inputMask, const QString &displayText)
{
    QChar blank;
    const QList<bool> positions = inputPositions(inputMask, &blank);
    QString typed;
    for (qsizetype i = 0; i < displayText.size() && i < positions.size(); ++i) {
        const QChar c = displayText.at(i);
        // With mask "99-99;_" and display "12-3_", the positions read input, input, literal,
        // input, input, so the result is "123".
        if (positions.at(i) && c != blank) {
            typed += c;
        }
    }
    return typed;
}
