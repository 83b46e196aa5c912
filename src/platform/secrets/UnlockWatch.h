#pragma once
// Tells once when the desktop's default keyring is unlocked by the user through other means
// (their session's own keyring tool), without ever raising a prompt: libsecret follows the
// default collection's Locked property.
#include <functional>
#include <string>

namespace platform {
// Call on the main thread; `unlocked` runs there, once.
void watchDefaultKeyringUnlock(std::function<void()> unlocked);
// Asks libsecret, without a prompt, whether the Secret Service holds a locked item with these
// attributes (a locked keyring's items can be searched by attribute); `found` hears the answer
// on the calling thread's main context, which must be running (false when there is no service).
void findLockedItem(const std::string &server, const std::string &user, std::function<void(bool)> found);
// Asks libsecret, without a prompt, whether the default keyring is locked; `answer` hears it on
// the calling thread's main context, which must be running (false when there is none).
void defaultKeyringLocked(std::function<void(bool)> answer);
// Whether a Secret Service answers on the session bus (started for the asking when the bus can
// start one). Waits for the bus: call off the main thread.
bool secretServiceOnBus();
}  // namespace platform
