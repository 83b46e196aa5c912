#pragma once
// The process's TLS trust for every connection the app makes (platform::exchange). TLS is
// never relaxed: the only change to the system's trust is the extra authority named by the
// configuration (extraCAFile), trusted in addition to the system's authorities, never
// instead of them.
#include <QByteArray>

namespace platform {

// The configured extra authorities file as it was read (PEM), empty when there is none or it
// cannot be read; read when first asked for. The transport trusts the whole certificates in
// it and leaves out anything else.
QByteArray extraAuthorities();
// Reads the current configuration's extra authority again (tests that switch it).
void reloadNetworkTrust();

}  // namespace platform
