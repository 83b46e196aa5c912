#include "kit/MediaFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kit {

namespace {

const QStringList &photoSuffixes() {
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"),
                                  QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"),
                                  QStringLiteral("tiff")};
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
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return QDir::homePath();
}

QStringList mediaNameFilters() {
    return nameFilters({&photoSuffixes(), &videoSuffixes()});
}

QStringList photoNameFilters() {
    return nameFilters({&photoSuffixes()});
}

bool isVideoFile(const QString &path) {
    return videoSuffixes().contains(QFileInfo(path).suffix().toLower());
}

QUrl MediaFilesObject::parentFolder(const QUrl &folder) const {
    QDir dir(folder.toLocalFile());
    if (folder.isEmpty() || dir.isRoot() || !dir.cdUp())
        return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

QString MediaFilesObject::folderName(const QUrl &folder) const {
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (path == QDir::homePath())
        return QStringLiteral("Home");
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

}  // namespace kit
