// Retail barcodes through zbar. Its C++ wrapper clashes with a macro of ZXing's, so it has a
// file of its own.
#include "platform/vision/BarcodeReads.h"

#include <memory>

#include <zbar.h>

namespace barcodes {

QStringList zbarRead(const GreyView &grey, int rowStep, int columnStep) {
    using namespace zbar;
    const std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    const std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(), zbar_image_destroy);
    if (!scanner || !image)
        return {};
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    // UPC-A stays off, so it comes as EAN-13 with a leading 0; UPC-E on its own keeps its 8
    // digits instead of being written out as an EAN-13.
    for (const zbar_symbol_type_t kind : {ZBAR_EAN13, ZBAR_EAN8, ZBAR_UPCE})
        zbar_image_scanner_set_config(scanner.get(), kind, ZBAR_CFG_ENABLE, 1);
    // zbar names a density by the lines' spacing: X for the columns, Y for the rows.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_X_DENSITY, columnStep);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_Y_DENSITY, rowStep);

    // zbar wants rows without padding.
    QByteArray packed;
    const std::uint8_t *data = grey.data;
    if (grey.stride != grey.width) {
        packed.resize(qsizetype(grey.width) * grey.height);
        for (int y = 0; y < grey.height; ++y)
            std::copy_n(grey.data + qsizetype(y) * grey.stride, grey.width,
                        reinterpret_cast<std::uint8_t *>(packed.data()) + qsizetype(y) * grey.width);
        data = reinterpret_cast<const std::uint8_t *>(packed.constData());
    }
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(grey.width), unsigned(grey.height));
    zbar_image_set_data(image.get(), data, static_cast<unsigned long>(grey.width) * static_cast<unsigned long>(grey.height), nullptr);

    QStringList found;
    if (zbar_scan_image(scanner.get(), image.get()) > 0) {
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
            found << QString::fromLatin1(zbar_symbol_get_data(s));
    }
    return found;
}

}  // namespace barcodes
