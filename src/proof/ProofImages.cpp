// Turning a proof's photos and videos into at most four small JPEG images for the check.
#include "proof/ProofChecker.h"
#include "proof/VideoFrames.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent>
#include <cmath>

#include <QCoroFuture>

namespace proof::ProofChecker {
namespace {

QImage readPhoto(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);  // the file's orientation tag turns the picture upright
    return reader.read();
}

// The image scaled to fit `side` on its longest side, never enlarged, the short side at least 1.
QImage fitted(const QImage &image, double side) {
    const int w = image.width();
    const int h = image.height();
    const double k = std::min(side / std::max(w, h), 1.0);
    const int tw = std::max(int(std::round(w * k)), 1);
    const int th = std::max(int(std::round(h * k)), 1);
    if (tw == w && th == h)
        return image;
    return image.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QList<double> positions(int count) {
    if (count < 2)
        return {0.5};
    QList<double> out;
    for (int j = 0; j < count; ++j)
        out.append(0.04 + j * 0.92 / (count - 1));
    return out;
}

}  // namespace

QList<QImage> frames(const QString &moviePath, int count) {
    return VideoFrames::at(moviePath, positions(count), QSize(800, 800));
}

QList<int> keptIndices(int count) {
    QList<int> out;
    if (count <= maxImages) {
        for (int i = 0; i < count; ++i)
            out.append(i);
        return out;
    }
    for (int i = 0; i < maxImages; ++i)
        out.append(int(std::round(i * double(count - 1) / (maxImages - 1))));  // halves away from zero
    return out;
}

std::optional<QString> jpegBase64(const QImage &image, double maxSide) {
    if (image.width() <= 0 || image.height() <= 0 || !(maxSide > 0))
        return std::nullopt;
    const QImage scaled = fitted(image, maxSide);
    // Opaque redraw: transparent areas come out black.
    QImage canvas(scaled.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, scaled);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(canvas) || jpeg.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(jpeg.toBase64());
}

QStringList prepareImagesNow(const QList<Item> &items) {
    QList<QImage> stills;
    const int framesPerVideo = items.size() == 1 ? 4 : 3;
    for (const Item &item : items) {
        const QString file = item.url.toLocalFile();
        if (item.isVideo) {
            stills.append(frames(file, framesPerVideo));
        } else {
            // Kept at the size it will be sent (fitting twice gives the same size), so many
            // large photos do not pile up in memory before the thinning.
            const QImage photo = readPhoto(file);
            if (!photo.isNull())
                stills.append(fitted(photo, maxSide));
        }
    }
    QStringList out;
    for (int index : keptIndices(int(stills.size()))) {
        if (std::optional<QString> encoded = jpegBase64(stills[index], maxSide))
            out.append(*encoded);
    }
    return out;
}

QCoro::Task<QStringList> prepareImages(QList<Item> items) {
    // The future is awaited as a local: GCC 12 mishandles temporaries across a suspension.
    QFuture<QStringList> work = QtConcurrent::run([items] { return prepareImagesNow(items); });
    QStringList images = co_await work;
    co_return images;
}

}  // namespace proof::ProofChecker
