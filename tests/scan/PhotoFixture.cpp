#include "PhotoFixture.h"

#include <QBuffer>
#include <QImageWriter>

namespace scantest {

namespace {
QByteArray encode(const QImage &image, const char *format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}
}  // namespace

QByteArray jpegBytes(const QImage &image) { return encode(image, "jpeg", 95); }
QByteArray pngBytes(const QImage &image) { return encode(image, "png", -1); }

QByteArray withOrientation(const QByteArray &jpeg, int orientation) {
    // A big-endian TIFF block with one IFD entry: Orientation (0x0112), SHORT, count 1.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100") ;
    tiff.append(char(orientation));
    tiff.append(QByteArray::fromHex("0000" "00000000"));
    QByteArray payload = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace scantest
