#pragma once
// Something that is there but cannot be read, put where a file should be, in ways that stop
// root as well (the suite runs as root, for whom permissions stop nothing): a folder, a pipe
// (whose open would wait for a writer for ever), or a file whose every read fails (a link to
// the reading process's own memory, which has nothing mapped at offset 0).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

enum class Unreadable { Folder, Pipe, ReadError };

inline bool putUnreadable(const QString &path, Unreadable how) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    switch (how) {
    case Unreadable::Folder:
        return QDir().mkpath(path);
    case Unreadable::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Unreadable::ReadError:
        return QFile::link(QStringLiteral("/proc/self/mem"), path);
    }
    return false;
}

// Takes away what putUnreadable left there.
inline bool removeUnreadable(const QString &path, Unreadable how) {
    return how == Unreadable::Folder ? QDir(path).removeRecursively() : QFile::remove(path);
}

// Still what putUnreadable left there (nothing was saved over it).
inline bool stillUnreadable(const QString &path, Unreadable how) {
    const QFileInfo info(path);
    switch (how) {
    case Unreadable::Folder:
        return info.isDir() && !info.isSymLink();
    case Unreadable::Pipe: {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    case Unreadable::ReadError:
        return info.isSymLink() && info.symLinkTarget() == QStringLiteral("/proc/self/mem");
    }
    return false;
}

}  // namespace testsupport
