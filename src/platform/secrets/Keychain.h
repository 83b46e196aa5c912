#pragma once
// Generic-password items of the service "Brimlow", addressed by account name, kept by the
// desktop's Secret Service through QtKeychain (its libsecret back end: an encrypted session, and
// one call that replaces an item in place; on a KDE desktop too, whenever a Secret Service is on
// the bus). Never a plain-text file. The items are QtKeychain's:
// label "Brimlow", attributes user=<account>, server=Brimlow, type=base64 and the schema name
// libsecret adds (xdg:schema=org.qt.keychain), the bytes in Base64; an item of type=plaintext
// (what `secret-tool store` writes for the Anthropic key) is read ahead of it, as it is.
//
// Nothing here waits for the keyring. Every request is answered by a callback on the thread of
// the context object it names (never once that object is gone; on the main thread when it names
// none), as late as the keyring takes:
// a locked keyring shows its password prompt, which stays open as long as the user likes and is
// never taken back. An answer already known when it is asked for (a copy still queued, a read
// started ahead that has answered, a backend that answers at once) comes before the call
// returns. With no Secret Service at all, reads give absent and writes fail, soon.
//
// When the user dismisses the unlock prompt, no request goes to the keyring any more until it
// is unlocked by other means: the app raises no other prompt by itself, and what waits is
// carried out, in order, once the keyring is unlocked.
//
// mirror() is for store copies: it queues the newest bytes per account and returns at once;
// whenFlushed() says when the queue is written (awaited at quit); a read already sees bytes still
// waiting in that queue, and a set() or remove() of the same account supersedes them. Which copy
// may be written when is its store's rule (platform::DocumentFile), not the keychain's.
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
        bool locked = false;              // not done: the user dismissed the unlock prompt
        bool noService = false;  // no Secret Service answers: nothing is kept this run
    };
    using Done = std::function<void(const Result &)>;

    virtual ~KeychainBackend() = default;
    // Carries out `request`; `done` is called once, on any thread, as late as it takes. Only one
    // request is given at a time.
    virtual void start(const Request &request, Done done) = 0;
    // True for a backend that calls `done` before start() returns whenever it can answer at all.
    virtual bool answersAtOnce() const { return false; }
    // After a Result with `locked`: calls `unlocked` once (on any thread) when the keyring has
    // been unlocked without this app asking. By default never.
    virtual void watchUnlock(std::function<void()> unlocked) { (void)unlocked; }
    // Answers (on any thread), without raising a prompt, whether the keyring is locked: a
    // request in flight then waits on its unlock prompt. By default never.
    virtual void askLocked(std::function<void(bool)> answer) { answer(false); }
};

// Lives in the main thread.
class KeychainEvents : public QObject {
    Q_OBJECT
signals:
    // A read that peek() could not answer has answered: peek() of `account` now knows.
    void answered(const QString &account);
    // waitingOnUser() changed.
    void waitingChanged();
};

namespace Keychain {
inline constexpr const char *service = "Brimlow";

using ReadDone = std::function<void(const std::optional<QByteArray> &)>;
using ChangeDone = std::function<void(bool)>;

// Reads `account`: `done` hears its bytes, or absent (not there, the keychain failed, or there
// is none), on `context`'s thread.
void read(const QString &account, QObject *context, ReadDone done);

// As read(), telling an item that is not there (value absent, not failed) from a keychain that
// failed.
struct Item {
    std::optional<QByteArray> value;
    bool failed = false;
    bool noKeyring = false;  // no keyring answers at all: no copy can exist (value absent, failed false)
};
void lookUp(const QString &account, QObject *context, std::function<void(const Item &)> done);

// What is known of `account` without asking anyone to wait. `known` false: the keyring has not
// answered yet; a read goes on, and events() says when it has answered.
struct Peek {
    bool known = false;
    std::optional<QByteArray> value;
    bool failed = false;  // known, and the keychain failed: nobody can say whether there is an item
    bool noKeyring = false;  // known: there is no keyring at all
};
Peek peek(const QString &account);
// peek()'s bytes: absent while not known yet.
std::optional<QByteArray> get(const QString &account);

// Starts reading an account that will soon be asked for: a read or peek of it takes this
// read's answer (a set, remove or mirror in between makes it read again). `onRead`, when
// given, hears a found or absent answer first, however late it comes, on the keychain's own
// thread: it must be quick and must not call the keychain.
void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead = {});

// Replaces or deletes the item; `done`, when given, hears on `context`'s thread (the main
// thread without one) whether it was done (a delete that finds nothing has done its work).
void set(const QByteArray &data, const QString &account, QObject *context = nullptr, ChangeDone done = {});
void remove(const QString &account, QObject *context = nullptr, ChangeDone done = {});

// `done`, when given, hears on `context`'s thread whether these bytes, or newer bytes queued
// for the same account after them, reached the keyring (false: the write failed, or a set() or
// remove() of the account came first). Not heard when the process ends before the write.
void mirror(const QByteArray &data, const QString &account, QObject *context = nullptr, ChangeDone done = {});
// `done` hears on `context`'s thread, from its event loop, that the queue is written: nothing
// asked or copied is still to go out, or the keyring waits on the user (nothing would go out
// until it is unlocked), or 10 s have passed.
void whenFlushed(QObject *context, std::function<void()> done);
// Runs the calling thread's event loop until whenFlushed() says so: for quitting, and tests.
void flush();

// Gets ready for the first request without asking the keyring anything (its thread, the
// session bus's connection): for a start that will ask soon, as early as it likes.
void prepare();

// True while a request waits on the user: the keyring showed its unlock prompt (still open, or
// dismissed). A keyring that is only slow is not waiting on the user.
bool waitingOnUser();
KeychainEvents *events();

// The backend this keychain drives, from a clean state: the Secret Service by default (and
// after nullptr); the development sandbox and the tests keep one in memory.
void setBackend(std::shared_ptr<KeychainBackend> backend);
}  // namespace Keychain

}  // namespace platform
