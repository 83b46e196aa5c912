#pragma once
// Generic-password items of the service "Brimlow", addressed by account name, kept by the
// desktop's Secret Service through QtKeychain (its libsecret back end: an encrypted session, and
// one call that replaces an item in place). Never a plain-text file. The items are QtKeychain's:
// label "Brimlow", attributes user=<account>, server=Brimlow, type=base64 and the schema name
// libsecret adds (xdg:schema=org.qt.keychain), the bytes in Base64; an item of type=plaintext
// (what `secret-tool store` writes for the Anthropic key) is read ahead of it, as it is.
//
// A read waits a short while for its answer. A keychain that has not answered by then is
// waiting on the user: a locked keyring shows its password prompt, which stays open as long as
// the user likes and is never taken back. get() then answers absent at once (and so does every
// call while the keychain waits), the read goes on, and when it answers, events() says so and
// get() of that account takes its answer. Nothing is given up on for the session: every later
// call asks the keychain again. With no Secret Service at all, reads give absent and writes
// fail, at once.
//
// set() and remove() wait a longer while for the keychain's word: true when it was done, false
// when it failed or was not done in that time. One not done yet stays queued, in order, and
// happens once the user unlocks.
//
// mirror() is for store copies: it queues the newest bytes per account and returns at once, so
// no save waits on the keyring; flush() waits for the queue (called at quit); get() already
// returns bytes still waiting in that queue, and a set() or remove() of the same account
// supersedes them. A copy that get() could not read while the keychain waited on the user is
// not written over until that read has answered, nor at all in this run when it found one.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Where the keychain's requests go: the Secret Service through QtKeychain, or a fake in tests.
class KeychainBackend {
public:
    enum class Op { Read, Write, Remove };
    struct Request {
        Op op = Op::Read;
        QString account;
        QByteArray data;  // Write only
    };
    struct Result {
        bool ok = false;                  // false: the keychain failed (for a read: not "absent")
        std::optional<QByteArray> value;  // a read that found the item
    };
    using Done = std::function<void(const Result &)>;

    virtual ~KeychainBackend() = default;
    // Carries out `request`; `done` is called once, on any thread, as late as it takes. Only one
    // request is given at a time.
    virtual void start(const Request &request, Done done) = 0;
    // True for a backend that calls `done` before start() returns whenever it can answer at all:
    // the keychain then never waits for it.
    virtual bool answersAtOnce() const { return false; }
};

// Lives in the main thread.
class KeychainEvents : public QObject {
    Q_OBJECT
signals:
    // A read that get() could not wait for (the keychain was waiting on the user) has answered:
    // get() of `account` now answers at once.
    void answered(const QString &account);
};

namespace Keychain {
inline constexpr const char *service = "Brimlow";

std::optional<QByteArray> get(const QString &account);
// Starts reading an account that get() will soon ask for, without waiting: the next get() of
// it takes this read's answer (a set, remove or mirror in between makes it read again).
// `onRead`, when given, hears a found or absent answer first, however late it comes, on the
// keychain's own thread: it must be quick and must not call the keychain.
void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead = {});
bool set(const QByteArray &data, const QString &account);
bool remove(const QString &account);
void mirror(const QByteArray &data, const QString &account);
void flush();
KeychainEvents *events();

// The backend this keychain drives, from a clean state: the Secret Service by default (and
// after nullptr); the development sandbox and the tests keep one in memory.
void setBackend(std::shared_ptr<KeychainBackend> backend);
}  // namespace Keychain

}  // namespace platform
