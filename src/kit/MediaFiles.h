#pragma once
// What the photo picker needs to know about files: where it opens, which files are photos
// (of the kinds this system's image plug-ins decode) or videos, and their thumbnails.
#include <QObject>
#include <QQuickImageProvider>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kit {

// The folder a photo picker opens in: the user's Pictures folder when it exists, else the
// home folder (never the folder the app happened to start in).
QString pickerStartFolder();
// File-name suffixes of the photo kinds the picker offers: those of a camera or a phone that
// an installed image plug-in can read, asked of Qt at run time ("heic" only where a plug-in
// reads it).
QStringList readablePhotoSuffixes();
// File-name patterns of the photos and videos the picker offers ("*.jpg", ...).
QStringList mediaNameFilters();
// The same for photos alone, for pickers whose callers cannot use a video.
QStringList photoNameFilters();
bool isVideoFile(const QString &path);

// "image://pickerthumb/<percent-encoded local path>": a photo scaled down for the picker's
// grid, upright, decoded on a loader thread. A file that cannot be read gives a 1 x 1
// transparent image (rather than an error, which Image would print), which the grid shows as
// unreadable.
class PickerThumbnails : public QQuickImageProvider {
public:
    PickerThumbnails();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
    static constexpr const char *name = "pickerthumb";
};

// QML face: the singleton `MediaFiles` of Brimlow.Kit.
class MediaFilesObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaFiles)
    QML_SINGLETON
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(QStringList photoNameFilters READ photoNameFilters CONSTANT)
public:
    // Also installs the thumbnail provider on the engine (the only way the engine makes one).
    static MediaFilesObject *create(QQmlEngine *engine, QJSEngine *);
    Q_INVOKABLE QUrl startFolder() const { return QUrl::fromLocalFile(pickerStartFolder()); }
    Q_INVOKABLE bool isVideo(const QUrl &url) const { return isVideoFile(url.toLocalFile()); }
    // The picker's thumbnail of a photo file.
    Q_INVOKABLE QUrl thumbnail(const QUrl &file) const;
    // The parent folder of `folder`, or an empty URL at the top of the file system.
    Q_INVOKABLE QUrl parentFolder(const QUrl &folder) const;
    // A folder's name as the picker shows it ("Home" for the home folder).
    Q_INVOKABLE QString folderName(const QUrl &folder) const;
    QStringList nameFilters() const { return mediaNameFilters(); }
    QStringList photoNameFilters() const { return kit::photoNameFilters(); }

private:
    explicit MediaFilesObject(QObject *parent = nullptr) : QObject(parent) {}
};

}  // namespace kit
