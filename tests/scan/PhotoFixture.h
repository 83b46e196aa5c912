#pragma once
// Photos made at test time.
#include <QByteArray>
#include <QImage>

namespace scantest {

// The image as JPEG (quality 95) or PNG bytes.
QByteArray jpegBytes(const QImage &image);
QByteArray pngBytes(const QImage &image);

// JPEG bytes carrying an EXIF orientation tag (1 to 8) right after the start marker.
QByteArray withOrientation(const QByteArray &jpeg, int orientation);

}  // namespace scantest
