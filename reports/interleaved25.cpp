#include "reports/interleaved25.h"

#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// zint refuses empty input; a label of a product without a number still shows
// the start (narrow bar, space, bar, space) and stop (wide bar, space, bar).
BarcodeBars StartAndStopOnly()
{
    BarcodeBars result;
    result.bars = {{0, 1}, {2, 1}, {4, 3}, {8, 1}};
    result.modules = 9;
    return result;
}

} // namespace

BarcodeBars Interleaved2of5Bars(const QString &digits)
{
    QByteArray data = digits.toLatin1();
    data.truncate(data.size() - data.size() % 2);
    if (data.isEmpty())
        return StartAndStopOnly();

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_C25INTER;
    symbol->show_hrt = 0;
    symbol->option_2 = 0; // no check digit
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const auto *source = reinterpret_cast<const unsigned char *>(data.constData());
    if (ZBarcode_Encode(symbol.get(), source, int(data.size())) >= ZINT_ERROR)
        return {};
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
        symbol->vector->width <= 0)
        return {};

    // The vector is in zint's own scale; bring it back to modules.
    BarcodeBars result;
    result.modules = symbol->width;
    const qreal toModules = symbol->width / qreal(symbol->vector->width);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars.append({rect->x * toModules, rect->width * toModules});
    return result;
}
