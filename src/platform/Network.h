#pragma once
// The process's one QNetworkAccessManager. TLS is never relaxed: the only change to the
// system's trust is the extra authority named by the configuration (extraCAFile), added to
// the default TLS configuration when the manager is first made. Redirects are not followed
// across origins.
#include <QNetworkAccessManager>
#include <QSslConfiguration>

class QNetworkReply;

namespace platform {
QNetworkAccessManager &network();
// The TLS configuration with the configured extra authority (also for QSslSocket users).
QSslConfiguration sslConfiguration();
// Applies the current configuration's extra authority again (tests that switch it).
void reloadNetworkTrust();
// Whether no whole HTTP reply arrived: no status, or an error of the network, proxy or
// protocol ranges (Qt flags 4xx and 5xx replies as errors too, yet they did arrive). With
// `redirectAnswers`, a redirect left unfollowed (too many, or to another origin) counts as
// the reply.
bool noHttpReply(const QNetworkReply &reply, bool redirectAnswers = false);
}  // namespace platform
