/*
 * Lists a laid-out page's texts in reading order, as tests compare what a page says.
 */
#include "reports/reportdocument.h"

#include <algorithm>

QStringList ReportPage::texts() const
{
    QList<const ReportElement *> texts;
    for (const ReportElement &element : elements) {
        if (element.kind == ReportElement::Text)
            texts.append(&element);
    }
    // Reading order; texts whose tops round to the same half millimetre share a line.
    std::stable_sort(texts.begin(), texts.end(), [](const auto *a, const auto *b) {
        // Example: tops of 20.2 and 20.4 mm round to 40 and 41, two lines; 20.1 and 20.2 give 40
        // and 40, one line. The stable sort keeps insertion order for texts at the same spot.
        const int lineA = qRound(a->rect.top() * 2);
        const int lineB = qRound(b->rect.top() * 2);
        if (lineA != lineB)
            return lineA < lineB;
        return a->rect.left() < b->rect.left();
    });
    QStringList result;
    for (const ReportElement *element : texts)
        result.append(element->text);
    return result;
}
