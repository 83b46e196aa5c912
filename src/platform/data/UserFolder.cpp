#include "platform/data/UserFolder.h"

#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <QDirIterator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// What simdjson reads past a text's end (SIMDJSON_PADDING); the reader copies any text
// without it.
constexpr qsizetype readPadding = 64;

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

FileRead readWholeFile(const QString &path, qint64 maxBytes) {
    FileRead result;
    const auto unreadable = [&result](const QString &reason) {
        result.status = FileRead::Unreadable;
        result.reason = reason;
        return result;
    };
    // Non-blocking, so that a pipe in the file's place cannot hold the open; the type check
    // below refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return result;
        return unreadable(errnoText(err));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return unreadable(errnoText(errno));
    if (S_ISDIR(st.st_mode))
        return unreadable(QStringLiteral("A folder stands where the file should be"));
    if (!S_ISREG(st.st_mode))
        return unreadable(QStringLiteral("Something other than a file stands where the file should be"));
    const auto tooLarge = [&result, maxBytes] {
        result.status = FileRead::TooLarge;
        result.reason = QStringLiteral("It is larger than %1 MB, far more than the app ever writes")
                            .arg(maxBytes / (1024 * 1024));
        return result;
    };
    if (st.st_size > maxBytes)
        return tooLarge();
    QByteArray bytes;
    // Room past the end for the JSON reader, which reads ahead in blocks (see JsonDocument).
    bytes.reserve(qsizetype(st.st_size) + readPadding);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return unreadable(errnoText(errno));
        }
        // A file that grows while it is read stops at the cap all the same.
        if (bytes.size() + n > maxBytes)
            return tooLarge();
        bytes.append(buffer, qsizetype(n));
    }
    result.status = FileRead::Read;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes) {
    FileRead read = readWholeFile(path, maxBytes);
    if (read.status != FileRead::Read)
        return std::nullopt;
    return std::move(read.bytes);
}

void removeStaleTemporaries(const QString &folder, const std::function<bool(QStringView stem)> &isOurs,
                            int settledSeconds) {
    constexpr qsizetype suffixLength = 6;
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-settledSeconds);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        const qsizetype dot = name.size() - suffixLength - 1;
        if (dot <= 0 || name.at(dot) != QLatin1Char('.'))
            continue;
        bool random = true;
        for (qsizetype i = dot + 1; i < name.size(); ++i) {
            const char16_t c = name.at(i).unicode();
            random = random && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
        }
        if (!random || !isOurs(QStringView(name).left(dot)))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || (settledSeconds > 0 && info.lastModified() > settled))
            continue;
        if (QFile::remove(it.filePath()))
            qCInfo(lcStore, "Removed %s, left by a save that was cut short", qPrintable(it.filePath()));
    }
}

void removeStaleTemporaries(const QString &filePath, int settledSeconds) {
    const QFileInfo info(filePath);
    const QString name = info.fileName();
    removeStaleTemporaries(info.absolutePath(), [&name](QStringView stem) { return stem == name; }, settledSeconds);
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
