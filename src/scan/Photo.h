#pragma once
// The photo as the sheet got it (a chosen file's bytes, or a camera frame), and the one
// preparation step every source applies to it before reading or sending it.
#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

namespace scan {

struct Photo {
    QByteArray encoded;  // a file's bytes, orientation tag included
    QImage image;        // or a decoded frame, already upright

    bool isNull() const { return encoded.isEmpty() && image.isNull(); }

    static Photo fromBytes(QByteArray bytes) { return Photo{std::move(bytes), {}}; }
    static Photo fromImage(QImage image) { return Photo{{}, std::move(image)}; }
    // The file's bytes; a null photo when it cannot be read or is larger than maxFileBytes.
    static Photo fromFile(const QString &path);

    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
};

// The photo decoded with its orientation applied, shrunk (never enlarged) so that its longer
// side is at most maxSide pixels, smoothly scaled onto an opaque canvas (RGB32, device pixel
// ratio 1). A null image when the photo cannot be decoded or a side would round to 0 pixels.
QImage upright(const Photo &photo, double maxSide);

// The photo as JPEG at the given quality (0 to 100); empty when there is no bitmap to encode.
QByteArray jpeg(const QImage &image, int quality);

}  // namespace scan

Q_DECLARE_METATYPE(scan::Photo)
