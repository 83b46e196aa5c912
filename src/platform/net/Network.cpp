/*
 * Keeps one process-wide copy of the extra authorities' bytes behind a mutex, filled by the first
 * extraAuthorities() call and replaced by reloadNetworkTrust().
 */
#include "platform/net/Network.h"

#include "platform/Logging.h"
#include "platform/settings/Config.h"

#include <QFile>
#include <QMutex>

namespace platform {
namespace {

struct State {
    QMutex mutex;
    // Kept apart from pem because empty bytes are a valid result too: a file that is absent or
    // unreadable is not tried again on each call.
    bool loaded = false;
    QByteArray pem;
};

State &state() {
    static State s;
    return s;
}

QByteArray readExtraAuthorities() {
    const QString file = Config::get().extraCaFile;
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcNet, "Network: the extra certificate authority file %s cannot be read; not trusted",
                  qPrintable(file));
        return {};
    }
    // Its certificates are read where they are used, by the transport's TLS library.
    return f.readAll();
}

}  // namespace

QByteArray extraAuthorities() {
    State &s = state();
    // Held during the file read as well, so callers arriving together cause a single read.
    QMutexLocker lock(&s.mutex);
    if (!s.loaded) {
        s.pem = readExtraAuthorities();
        s.loaded = true;
    }
    return s.pem;
}

void reloadNetworkTrust() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.pem = readExtraAuthorities();
    s.loaded = true;
}

}  // namespace platform
