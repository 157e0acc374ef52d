/*
 * Turns text into a grid of dark and light modules with zint, or into an error text when the
 * symbology or the data is refused.
 */
#include "BarCode.h"
#include <memory>
#include <zint.h>

namespace {
struct Symbology {
    const char* name;
    int zint;
    bool stacked;
};
// Both functions read this table, so a new row is offered and encodable at once. Names match with
// exact case.
constexpr Symbology Symbologies[] = {
    {"code128", BARCODE_CODE128, false},
    {"qr", BARCODE_QRCODE, true},
};
}

QStringList barCodeSymbologies()
{
    QStringList names;
    for (const Symbology& s : Symbologies) names << QLatin1String(s.name);
    return names;
}

BarCodeSymbol encodeBarCode(const QString& symbology, const QString& data)
{
    BarCodeSymbol out;
    const Symbology* kind = nullptr;
    for (const Symbology& s : Symbologies)
        if (symbology == QLatin1String(s.name)) kind = &s;
    if (!kind) {
        out.error = QStringLiteral("不支持的条码类型“%1”").arg(symbology);
        return out;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = kind->zint;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Codes below ZINT_ERROR are warnings; the symbol is still complete and gets used.
    if (rc >= ZINT_ERROR) {
        out.error = QStringLiteral("条码内容无法编码：%1").arg(data);
        return out;
    }
    out.columns = symbol->width;
    out.rows = symbol->rows;
    out.stacked = kind->stacked;
    out.dark.resize(size_t(out.rows) * out.columns);
    // zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1.
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.columns; ++c)
            out.dark[size_t(r) * out.columns + c] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return out;
}
