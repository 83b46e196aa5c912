#pragma once
// Tells once when the desktop's default keyring is unlocked by the user through other means
// (their session's own keyring tool), without ever raising a prompt: libsecret follows the
// default collection's Locked property.
#include <functional>
#include <string>

namespace platform {
// Call on the main thread; `unlocked` runs there, once.
void watchDefaultKeyringUnlock(std::function<void()> unlocked);
// Whether the Secret Service holds a locked item with these attributes, asked without a prompt
// (the attributes of a locked keyring's items can be searched). Waits for the service: never
// on the window's thread.
bool lockedItemExists(const std::string &server, const std::string &user);
}  // namespace platform
