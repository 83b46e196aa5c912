#pragma once
// Generic-password items of the service "Brimlow", addressed by account name. On Linux this
// is the Secret Service over D-Bus, with items as QtKeychain's libsecret back end writes them;
// never a plain-text file.
//
// get() and set() are synchronous with a hard time-out (an absent value / false on time-out).
// mirror() is for store copies: it queues the newest bytes per account on a worker thread and
// returns at once, so no save waits on the keyring; flush() waits for the queue (called at
// quit); get() already returns bytes still waiting in that queue, and a set() or remove()
// of the same account supersedes them. With no Secret Service at all, reads give absent and
// writes return false at once; a service that stops answering is given up on after its
// first time-out, for the rest of the process.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;
    virtual std::optional<QByteArray> get(const QString &account) = 0;
    virtual bool set(const QByteArray &data, const QString &account) = 0;  // delete + add
    virtual bool remove(const QString &account) = 0;
};

// An in-memory backend for tests; can be told to fail. Like the real keychain, set() deletes
// the old item first, so a failing write (failWrites) leaves the account empty.
class InMemoryKeychain : public KeychainBackend {
public:
    std::optional<QByteArray> get(const QString &account) override;
    bool set(const QByteArray &data, const QString &account) override;
    bool remove(const QString &account) override;
    bool failWrites = false;
    bool failReads = false;
    QHash<QString, QByteArray> items;
};

namespace Keychain {
inline constexpr const char *service = "Brimlow";

std::optional<QByteArray> get(const QString &account);
// Starts reading an account that get() will soon ask for, without waiting: the next get() of
// it takes this read's answer (a set, remove or mirror in between makes it read again).
// `onRead`, when given, hears the answer first, on the keychain's own thread: it must be
// quick and must not call the keychain.
void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead = {});
bool set(const QByteArray &data, const QString &account);
bool remove(const QString &account);
void mirror(const QByteArray &data, const QString &account);
void flush();

// Tests: route every call to `backend` (mirror() then writes through synchronously).
// Passing nullptr restores the real keychain.
void setBackendForTesting(std::shared_ptr<KeychainBackend> backend);
}  // namespace Keychain

}  // namespace platform
