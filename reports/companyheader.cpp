/*
 * Draws the firm's logo and identification lines into a report band, either from given values or
 * from the first row of the company dataset. The logo takes a 30×18 box at the left, and the texts
 * start 4 units to its right.
 */
#include "reports/companyheader.h"

#include "data/clientdataset.h"

namespace {

constexpr qreal LogoWidth = 30;
constexpr qreal LogoHeight = 18;
constexpr qreal TextLeft = LogoWidth + 4;
constexpr qreal TextWidth = 150;

} // namespace

void AddCompanyHeader(ReportBand &band, const QByteArray &logo, const QString &empresa,
                      const QString &cnpj, const QString &fone)
{
    band.add(ReportItem::pictureData(QRectF(0, 0, LogoWidth, LogoHeight), logo));
    band.add(ReportItem::staticText(QRectF(TextLeft, 2, TextWidth, 7), empresa))
        .setBold()
        .setPointSize(12);
    band.add(ReportItem::staticText(QRectF(TextLeft, 10, TextWidth, 5),
                                    QStringLiteral("CNPJ: ") + cnpj + QStringLiteral(" - Fone: ") +
                                        fone));
    // The height only grows. A taller band keeps its height, and a shorter one becomes 20 (18 +
    // 2).
    band.height = qMax(band.height, LogoHeight + 2);
}

void AddCompanyHeader(ReportBand &band, ClientDataSet &company)
{
    if (!company.isActive()) {
        company.open();
    }
    // An empty dataset gives row −1. Every value is then a null QVariant, so the texts and the
    // logo bytes come out empty.
    const int row = company.recordCount() > 0 ? 0 : -1;
    auto text = [&](const char *column) {
        const int index = company.fieldIndex(QLatin1String(column));
        // A missing column also reads as null, not as an error.
        return row < 0 || index < 0 ? QVariant() : company.valueAt(row, index);
    };
    AddCompanyHeader(band, text("FOTO").toByteArray(), text("EMPRESA").toString(),
                     text("CNPJ").toString(), text("FONE").toString());
}
