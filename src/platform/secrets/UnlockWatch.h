#pragma once
// Tells once when the desktop's default keyring is unlocked by the user through other means
// (their session's own keyring tool), without ever raising a prompt: libsecret follows the
// default collection's Locked property.
#include <functional>

namespace platform {
// Call on the main thread; `unlocked` runs there, once.
void watchDefaultKeyringUnlock(std::function<void()> unlocked);
}  // namespace platform
