#pragma once
// Tells once when a keyring is unlocked by the user through other means (their session's own
// keyring tool), without ever raising a prompt: libsecret follows the collection's Locked
// property.
#include <functional>
#include <string>

namespace platform {
// Call on the main thread; `unlocked` runs there, once. `keyring` is the collection's D-Bus
// path; empty, the default keyring.
void watchKeyringUnlock(const std::string &keyring, std::function<void()> unlocked);
}  // namespace platform
