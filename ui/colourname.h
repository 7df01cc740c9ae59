#pragma once
// Window colours as the settings file stores them: "$00BBGGRR" (a "$", then
// eight hexadecimal digits: 00, blue, green, red), a decimal colour number,
// or a colour name such as "clCream" or "clBtnFace".

#include <QColor>
#include <QString>

// An invalid colour for a text that is none of these; callers then keep the
// colour they had. System colours ("clBtnFace", "clGradientActiveCaption")
// take the standard desktop values of the workstations.
QColor ParseColourName(const QString &text);
