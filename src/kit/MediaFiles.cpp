/*
 * Builds the suffix lists that decide which files count as photos or videos, turns them into
 * file-dialog patterns, and serves the picker's thumbnails. The suffix lists are made once and
 * shared by the filter functions and the video check. For thumbnails, one method packs a local
 * path into an image URL, and the image provider unpacks it and decodes the file. The provider has
 * to be on the engine before such a URL loads, which creating the singleton takes care of.
 */
#include "kit/MediaFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QQmlEngine>
#include <QStandardPaths>

namespace kit {

namespace {

const QStringList &photoSuffixes() {
    // The lambda runs on the first call only, so the image plug-ins are asked once and the list
    // stays the same afterwards.
    static const QStringList list = [] {
        // The kinds of picture a camera, a phone or a browser saves; icons, cursors and drawings
        // are not photos even where a plug-in reads them.
        static const char *const photoKinds[] = {"jpg", "jpeg", "png", "heic", "heif", "webp",
                                                 "gif", "bmp", "tif", "tiff", "avif", "jxl"};
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        QStringList out;
        for (const char *kind : photoKinds) {
            if (readable.contains(QByteArray(kind)))
                out << QString::fromLatin1(kind);
        }
        return out;
    }();
    return list;
}

const QStringList &videoSuffixes() {
    static const QStringList list{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                  QStringLiteral("webm"), QStringLiteral("mkv"), QStringLiteral("avi")};
    return list;
}

QStringList nameFilters(std::initializer_list<const QStringList *> lists) {
    QStringList filters;
    for (const QStringList *list : lists) {
        for (const QString &suffix : *list)
            filters << QStringLiteral("*.") + suffix;
    }
    return filters;
}

}  // namespace

QString pickerStartFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The system may name a Pictures folder that was never created, so its existence is checked
    // too.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return QDir::homePath();
}

QStringList readablePhotoSuffixes() {
    return photoSuffixes();
}

QStringList mediaNameFilters() {
    return nameFilters({&photoSuffixes(), &videoSuffixes()});
}

QStringList photoNameFilters() {
    return nameFilters({&photoSuffixes()});
}

bool isVideoFile(const QString &path) {
    // Only the last suffix counts, in any case: "trip.day1.MOV" gives "mov" and is a video. The
    // file itself is not opened.
    return videoSuffixes().contains(QFileInfo(path).suffix().toLower());
}

PickerThumbnails::PickerThumbnails()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading) {}

QImage PickerThumbnails::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    QImageReader reader(QUrl::fromPercentEncoding(id.toUtf8()));
    reader.setAutoTransform(true);
    QImage image;
    if (reader.canRead()) {
        // Decoded no larger than needed to cover the cell (JPEG decodes at a fraction).
        const QSize full = reader.size();
        // Shrinks only when both sides are larger than asked, so nothing is enlarged. A 4000 x
        // 3000 photo asked for at 200 x 200 is decoded at 266 x 200, which still fills the cell.
        if (full.isValid() && requestedSize.isValid() && full.width() > requestedSize.width()
            && full.height() > requestedSize.height())
            reader.setScaledSize(full.scaled(requestedSize, Qt::KeepAspectRatioByExpanding));
        image = reader.read();
    }
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

MediaFilesObject *MediaFilesObject::create(QQmlEngine *engine, QJSEngine *) {
    const QString key = QString::fromLatin1(PickerThumbnails::name);
    // The engine owns the provider. The check keeps one already registered under this name from
    // being replaced.
    if (engine && !engine->imageProvider(key))
        engine->addImageProvider(key, new PickerThumbnails);
    return new MediaFilesObject;
}

QUrl MediaFilesObject::thumbnail(const QUrl &file) const {
    // Slashes are escaped as well, so "/a b.jpg" becomes the single part "%2Fa%20b.jpg", which
    // requestImage decodes.
    return QUrl(QStringLiteral("image://") + QLatin1String(PickerThumbnails::name) + QLatin1Char('/')
                + QString::fromLatin1(QUrl::toPercentEncoding(file.toLocalFile())));
}

QUrl MediaFilesObject::parentFolder(const QUrl &folder) const {
    QDir dir(folder.toLocalFile());
    // An empty path would make QDir mean the current directory, so an empty URL is turned away
    // before cdUp's result is used.
    if (folder.isEmpty() || dir.isRoot() || !dir.cdUp())
        return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

QString MediaFilesObject::folderName(const QUrl &folder) const {
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (path == QDir::homePath())
        return QStringLiteral("Home");
    const QString name = QFileInfo(path).fileName();
    // The root has no file name, so its path "/" is shown instead.
    return name.isEmpty() ? path : name;
}

}  // namespace kit
