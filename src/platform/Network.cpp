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
    bool trustApplied = false;
};

State &state() {
    static State s;
    return s;
}

QList<QSslCertificate> extraAuthorities() {
    const QString file = Config::get().extraCaFile;
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcNet, "Network: the extra certificate authority file %s cannot be read; not trusted",
                  qPrintable(file));
        return {};
    }
    const QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certs.isEmpty())
        qCWarning(lcNet, "Network: %s holds no PEM certificate; nothing added", qPrintable(file));
    return certs;
}

void applyTrustLocked(State &s) {
    s.trustApplied = true;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> extra = extraAuthorities();
    if (extra.isEmpty()) {
        // Plain system trust (loaded on demand); undoes an extra authority set before.
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates());
    } else {
        // Setting the list turns off on-demand loading, so the system's authorities are
        // listed explicitly: the extra ones are trusted in addition, never instead.
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    }
    // Verification stays as strict as Qt's default (VerifyPeer for clients).
    QSslConfiguration::setDefaultConfiguration(conf);
}

}  // namespace

QSslConfiguration sslConfiguration() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.trustApplied && !Config::get().extraCaFile.isEmpty())
        applyTrustLocked(s);
    return QSslConfiguration::defaultConfiguration();
}

void reloadNetworkTrust() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    applyTrustLocked(s);
}

}  // namespace platform
