#include "platform/UserFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {
namespace {

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

bool ensurePrivateDir(const QString &path, QString *error) {
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empty folder path");
        return false;
    }
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Create missing components one by one so that every folder we make starts out 0700
    // (never briefly readable by others); folders that already exist above ours are left
    // as they are.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                if (error)
                    *error = QStringLiteral("%1 exists and is not a folder").arg(current);
                return false;
            }
            continue;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = QStringLiteral("Could not create %1: %2").arg(current, errnoText(errno));
            return false;
        }
    }
    // The folder itself is ours: make sure it is private even if something made it wider.
    const QByteArray native = QFile::encodeName(clean);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && (st.st_mode & 0777) != 0700) {
        if (::chmod(native.constData(), 0700) != 0) {
            if (error)
                *error = QStringLiteral("Could not make %1 private: %2").arg(clean, errnoText(errno));
            return false;
        }
    }
    return true;
}

QString applicationSupportDir() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ensurePrivateDir(dir);
    return dir;
}

std::optional<QString> userFolderName(const QString &userId) {
    if (userId.isEmpty() || userId == QLatin1String(".") || userId == QLatin1String(".."))
        return std::nullopt;
    for (const QChar c : userId) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    QString name = userId;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // After the replacement the name is one plain path segment; refuse anything that is not
    // (kept as a guard should the rules above ever change).
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

std::optional<QString> userFolder(const QString &userId) {
    const std::optional<QString> name = userFolderName(userId);
    if (!name)
        return std::nullopt;
    const QString base = applicationSupportDir();
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + QStringLiteral("/users/") + *name;
    if (!ensurePrivateDir(base + QStringLiteral("/users")) || !ensurePrivateDir(path))
        return std::nullopt;
    return path;
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile file(path);
    // Never fall back to writing in place: a failure must leave the old file untouched.
    file.setDirectWriteFallback(false);
    // Unbuffered: a failing write must be seen here; a buffered one only fails in the flush
    // inside commit(), which QSaveFile does not treat as a failed write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The rename keeps the temporary file's mode; make sure it is private.
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return true;
}

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QString setAsideDamaged(const QString &path) {
    if (!QFileInfo::exists(path))
        return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return {};
    return target;
}

QString appGroupFolder(const QString &groupId) {
    // The group id names a folder: keep it one plain segment, like a user id.
    const std::optional<QString> name = userFolderName(groupId);
    if (!name)
        return {};
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/brimlow-groups/") + *name;
    ensurePrivateDir(dir);
    return dir;
}

}  // namespace platform
