#pragma once
// The process's TLS trust for every connection the app makes (platform::exchange). TLS is
// never relaxed: the only change to the system's trust is the extra authority named by the
// configuration (extraCAFile), added to the default TLS configuration when first asked for.
#include <QSslConfiguration>

namespace platform {
// The TLS configuration with the configured extra authority.
QSslConfiguration sslConfiguration();
// Applies the current configuration's extra authority again (tests that switch it).
void reloadNetworkTrust();
}  // namespace platform
