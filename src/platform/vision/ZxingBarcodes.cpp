// Retail barcodes through ZXing, in a module loaded on first use.
#define ZX_USE_UTF8 1
#include <QImage>
#include <QStringList>

#include <ZXing/ReadBarcode.h>

extern "C" Q_DECL_EXPORT void brimlow_barcodes_detect(const QImage &image, QStringList &out) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return;
    ZXing::DecodeHints hints;
    // Never an empty list: ZXing reads that as every kind of code, QR included.
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    try {
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
            if (result.isValid())
                out.append(QString::fromStdString(result.text()));
        }
    } catch (...) {
        out.clear();  // a failure to perform finds nothing
    }
}
