/*
 * Keeps the configured extra certificate authorities as PEM text in memory: the first call reads
 * the file, later calls return the kept copy, and a reload replaces it, all under one mutex.
 */
#include "platform/Network.h"

#include "platform/Config.h"
#include "platform/Logging.h"

#include <QFile>
#include <QMutex>
#include <QSslCertificate>

namespace platform {
namespace {

struct State {
    QMutex mutex;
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
    QByteArray pem;
    // Parsing and encoding again keeps certificates alone: other text in the file, such as notes
    // between them, is left out.
    for (const QSslCertificate &cert : QSslCertificate::fromData(f.readAll(), QSsl::Pem))
        pem += cert.toPem();
    if (pem.isEmpty())
        qCWarning(lcNet, "Network: %s holds no PEM certificate; nothing added", qPrintable(file));
    return pem;
}

}  // namespace

QByteArray extraAuthorities() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.loaded) {
        s.pem = readExtraAuthorities();
        // Set even when the read gave nothing, so an unreadable file is warned about once and not
        // tried again until a reload.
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
