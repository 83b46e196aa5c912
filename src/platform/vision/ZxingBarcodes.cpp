// Retail barcodes through ZXing, in a module loaded on first use.
#define ZX_USE_UTF8 1
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <optional>

#include <ZXing/ReadBarcode.h>

namespace {

// One symbol per pass and no pyramid of its own: ZXing 1.4 compares the results of different
// passes with a check that aborts the process for a linear code seen on several lines (an
// ordinary EAN does that), so the smaller passes are made here, each on its own.
std::optional<QString> readOnce(const QImage &grey) {
    ZXing::DecodeHints hints;
    // Never an empty list: ZXing reads that as every kind of code, QR included.
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

}  // namespace

extern "C" Q_DECL_EXPORT void brimlow_barcodes_detect(const QImage &image, QStringList &out) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    try {
        // Full size first, then smaller copies, which find codes that fill the picture.
        while (!grey.isNull() && std::min(grey.width(), grey.height()) >= 60) {
            if (const auto code = readOnce(grey)) {
                out.append(*code);
                return;
            }
            if (std::max(grey.width(), grey.height()) <= 500)
                return;
            grey = grey.scaled(grey.width() / 2, grey.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } catch (...) {
        out.clear();  // a failure to perform finds nothing
    }
}
