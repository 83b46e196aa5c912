#pragma once
// The process's TLS trust for every connection the app makes (platform::exchange). TLS is
// never relaxed: the only change to the system's trust is the extra authority named by the
// configuration (extraCAFile), trusted in addition to the system's authorities, never
// instead of them.
#include <QByteArray>

namespace platform {

// The configured extra authorities as PEM (whole certificates only), empty when there are
// none; read from the file when first asked for.
QByteArray extraAuthorities();
// Reads the current configuration's extra authority again (tests that switch it).
void reloadNetworkTrust();

}  // namespace platform
