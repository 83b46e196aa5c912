#pragma once
// Inside the barcode module: the two decoders, each reading one grey picture. Neither is
// trusted alone (see RetailBarcodes.cpp).
#include <QStringList>
#include <cstdint>

namespace barcodes {

// 8 bits a pixel, rows `stride` bytes apart.
struct GreyView {
    const std::uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The retail payloads found: EAN-13 (a UPC-A as its 13 digits), EAN-8 and UPC-E (8 digits).
// ZXing reads rows, and columns as well when `tryRotate`; it may throw.
QStringList zxingRead(const GreyView &grey, bool tryRotate);
// zbar reads every `rowStep`-th row and every `columnStep`-th column; 0 reads none.
QStringList zbarRead(const GreyView &grey, int rowStep, int columnStep);

}  // namespace barcodes
