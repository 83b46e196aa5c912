// Retail barcodes through ZXing.
#define ZX_USE_UTF8 1
#include "platform/vision/BarcodeReads.h"

#include <ZXing/ReadBarcode.h>

namespace barcodes {

QStringList zxingRead(const GreyView &grey, bool tryRotate) {
    ZXing::DecodeHints hints;
    // Never an empty list: ZXing reads that as every kind of code, QR included.
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE);
    hints.setTryHarder(true);
    hints.setTryRotate(tryRotate);
    // One symbol and no pyramid of its own: ZXing 1.4 compares the results of different
    // passes with a check that aborts the process for a linear code seen on several lines
    // (an ordinary EAN does that), so the other scales are made by the caller, each on its own.
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::ImageView view(grey.data, grey.width, grey.height, ZXing::ImageFormat::Lum, grey.stride);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text())};
}

}  // namespace barcodes
