#include "app/SingleInstance.h"

#include "lock/AppInstance.h"

#include <QDir>
#include <cstdio>
#include <sys/stat.h>

namespace app {

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_lock(QDir(dataFolder).filePath(QStringLiteral("running.lock"))) {
    // Never stale by age, however long the app runs: only a lock whose process is gone (or
    // whose process id now names another program) is taken over.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::claim() {
    // QLockFile creates its files (the lock, and the one it takes a stale lock over with)
    // for everyone to read; the app's files are its user's alone. A file another thread creates
    // meanwhile only comes out stricter.
    const mode_t before = ::umask(0077);
    const bool claimed = m_lock.tryLock(0);
    ::umask(before);
    return claimed;
}

int SingleInstance::handOver() const {
    if (m_lock.error() != QLockFile::LockFailedError) {
        std::fprintf(stderr, "Steadfell cannot start: %s cannot be written.\n",
                     qPrintable(QDir::toNativeSeparators(m_lock.fileName())));
        return 1;
    }
    if (lock::AppInstance::raiseRunning()) {
        std::fprintf(stderr, "Steadfell is already running; its window was brought to the front.\n");
        return 0;
    }
    qint64 pid = 0;
    QString host, name;
    m_lock.getLockInfo(&pid, &host, &name);
    std::fprintf(stderr, "Steadfell is already running (process %lld).\n", static_cast<long long>(pid));
    return 1;
}

}  // namespace app
