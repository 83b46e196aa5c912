#include "scan/Photo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace scan {

namespace {

// A JPEG whose data stops before its end marker: libjpeg fills the missing rows with grey and
// only warns, which would hand the sources half a picture.
bool truncatedJpeg(const QByteArray &data) {
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;  // not a JPEG: its own reader judges it
    qsizetype i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF)
            return true;  // lost in the marker structure
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n)
            return true;
        const qsizetype length = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is not a stuffed byte or a restart.
        while (i + 1 < n) {
            if (p[i] == 0xFF && p[i + 1] != 0x00 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7))
                break;
            ++i;
        }
    }
    return true;
}

QSize shrunk(QSize pixels, double maxSide, bool *ok) {
    const double longer = std::max<double>({double(pixels.width()), double(pixels.height()), 1.0});
    const double k = std::min(maxSide / longer, 1.0);
    const double w = std::round(pixels.width() * k);
    const double h = std::round(pixels.height() * k);
    *ok = std::isfinite(k) && w >= 1 && h >= 1;
    return *ok ? QSize(int(w), int(h)) : QSize();
}

QImage opaque(const QImage &source, QSize size) {
    if (source.isNull())
        return {};
    QImage scaled = source.size() == size
                        ? source
                        : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaled.hasAlphaChannel()) {
        QImage out = scaled.convertToFormat(QImage::Format_RGB32);
        out.setDevicePixelRatio(1);
        return out;
    }
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return out;
}

}  // namespace

Photo Photo::fromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return {};
    return fromBytes(file.readAll());
}

QImage upright(const Photo &photo, double maxSide) {
    if (!(maxSide > 0))
        return {};
    bool ok = false;
    if (!photo.image.isNull()) {
        const QSize size = shrunk(photo.image.size(), maxSide, &ok);
        return ok ? opaque(photo.image, size) : QImage();
    }
    if (photo.encoded.isEmpty() || truncatedJpeg(photo.encoded))
        return {};
    QBuffer buffer;
    buffer.setData(photo.encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    // The reader scales in the file's own orientation and turns the picture afterwards; the
    // factor depends only on the longer side, so it is the same either way.
    const QSize target = shrunk(stored, maxSide, &ok);
    if (!ok)
        return {};
    if (target != stored)
        reader.setScaledSize(target);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    return opaque(decoded, decoded.size());
}

QByteArray jpeg(const QImage &image, int quality) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

}  // namespace scan
