/*
 * Turns an image request from QML into one decoded movie frame, taken through VideoFrames.
 */
#include "proof/VideoThumbnails.h"

#include "proof/VideoFrames.h"

#include <QQmlEngine>
#include <QUrl>

namespace proof {

VideoThumbnails::VideoThumbnails()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading) {}

QImage VideoThumbnails::requestImage(const QString &id, QSize *size, const QSize &) {
    const QString path = QUrl::fromPercentEncoding(id.toUtf8());
    // The size QML asks for is ignored; a movie without a readable frame ends as a null image.
    const QList<QImage> frames = VideoFrames::at(path, {0.0}, QSize(400, 400));
    const QImage image = frames.value(0);
    if (size)
        *size = image.size();
    return image;
}

void VideoThumbnails::ensureInstalled(QObject *object) {
    QQmlEngine *engine = qmlEngine(object);
    const QString key = QString::fromLatin1(name);
    // The engine owns the provider, and adding another under the same name would replace it.
    if (engine && !engine->imageProvider(key))
        engine->addImageProvider(key, new VideoThumbnails);
}

}  // namespace proof
