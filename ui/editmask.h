#pragma once
// Edit masks as the windows declare them, "(##) ####-####;1;_": the mask,
// whether the literal characters are stored with the text (1) or not (0),
// and the character shown in positions not yet typed.
//   0 digit     9 digit or nothing     # digit, sign or nothing
//   L letter    l letter or nothing    A letter or digit   a the same or nothing
//   C any       c any or nothing       > upper case  < lower case  <> as typed
//   \x the character x itself; anything else is shown as it is.

#include <QString>

struct EditMask
{
    QString inputMask; // for QLineEdit::setInputMask
    bool saveLiterals = true;
};

EditMask ConvertEditMask(const QString &mask);

// The characters a user typed into a masked text (QLineEdit::displayText()),
// without the mask's literals and blanks.
QString MaskedInput(const QString &inputMask, const QString &displayText);
