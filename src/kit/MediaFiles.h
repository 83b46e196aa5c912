#pragma once
// What the photo picker needs to know about files: where it opens and which files are
// photos or videos.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kit {

// The folder a photo picker opens in: the user's Pictures folder when it exists, else the
// home folder (never the folder the app happened to start in).
QString pickerStartFolder();
// File-name patterns of the photos and videos the picker offers ("*.jpg", ...).
QStringList mediaNameFilters();
// The same for photos alone, for pickers whose callers cannot use a video.
QStringList photoNameFilters();
bool isVideoFile(const QString &path);

// QML face: the singleton `MediaFiles` of Brimlow.Kit.
class MediaFilesObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaFiles)
    QML_SINGLETON
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(QStringList photoNameFilters READ photoNameFilters CONSTANT)
public:
    using QObject::QObject;
    Q_INVOKABLE QUrl startFolder() const { return QUrl::fromLocalFile(pickerStartFolder()); }
    Q_INVOKABLE bool isVideo(const QUrl &url) const { return isVideoFile(url.toLocalFile()); }
    // The parent folder of `folder`, or an empty URL at the top of the file system.
    Q_INVOKABLE QUrl parentFolder(const QUrl &folder) const;
    // A folder's name as the picker shows it ("Home" for the home folder).
    Q_INVOKABLE QString folderName(const QUrl &folder) const;
    QStringList nameFilters() const { return mediaNameFilters(); }
    QStringList photoNameFilters() const { return kit::photoNameFilters(); }
};

}  // namespace kit
