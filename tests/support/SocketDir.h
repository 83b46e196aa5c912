#pragma once
// A private folder (0700) for a test's sockets, with a short path: a socket's whole path must
// fit in 108 bytes, and the caller's TMPDIR may be long. Made in the runtime folder when that
// is short (scripts/test makes it so), else under /tmp; removed with everything in it when the
// object goes.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

class SocketDir {
public:
    // Room left for the names inside, and for a dbus-daemon's or a keyring's own folders.
    static constexpr qsizetype maxRootLength = 40;

    SocketDir() : m_dir(root() + QStringLiteral("/brimlow-XXXXXX")) {}
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The runtime folder when it is a short one, else /tmp.
    static QString root() {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFile::encodeName(runtime).size() <= maxRootLength && QFileInfo(runtime).isDir()
            && QFileInfo(runtime).isWritable())
            return QDir::cleanPath(runtime);
        return QStringLiteral("/tmp");
    }

private:
    QTemporaryDir m_dir;
};
