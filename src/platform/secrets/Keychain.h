#pragma once
// Generic-password items of the service "Brimlow", addressed by account name, kept by the
// desktop's Secret Service through libsecret (an encrypted session, and one call that replaces
// an item in place; on every desktop whose keyring speaks the Secret Service, KDE's included).
// Never a plain-text file. The items keep the form earlier versions wrote (SecretItems.h):
// label "Brimlow", attributes user=<account>, server=Brimlow, type=base64 and the schema name
// xdg:schema=org.qt.keychain, the bytes in Base64; an item of type=plaintext (what
// `secret-tool store` writes for the Anthropic key) is read ahead of it, as it is.
//
// Nothing here waits for the keyring. Every request is answered by a callback on the thread of
// the context object it names (never once that object is gone; on the main thread when it names
// none), as late as the keyring takes:
// a locked keyring shows its password prompt, which stays open as long as the user likes and is
// never taken back. An answer already known when it is asked for (a copy still queued, a read
// started ahead that has answered, a backend that answers at once) comes before the call
// returns. With no Secret Service at all (no session bus, or nobody on it speaks the protocol:
// KWallet's own interface alone, say), or none that can be heard (Qt running without its GLib
// event loop, QT_NO_GLIB=1, where libsecret answers), nothing is kept for the rest of the run:
// reads say there is no keyring, and writes fail, soon.
//
// When the user dismisses the unlock prompt, no request goes to the keyring any more until it
// is unlocked by other means: the app raises no other prompt by itself, and what waits is
// carried out, in order, once the keyring is unlocked.
//
// mirror() is for store copies: it queues the newest bytes per account and returns at once;
// whenFlushed() says when the queue is written (awaited at quit); a read already sees bytes still
// waiting in that queue, and a set() or remove() of the same account supersedes them. Which copy
// may be written when is its document's rule (platform::KeychainCopy), not the keychain's.
//
// The order: what callers asked (their reads, sets and removes) first, in the order asked; then
// the queued copies; then the reads that only check an answer already known for changes made by
// other programs. A read someone awaits goes ahead of the reads queued before it that nobody
// awaits (looks and reads started ahead). A read nobody awaits is dropped once a change of its
// account is queued (a look after that sees the change). A copy yields to a set() or remove() of
// its account asked after it, even one asked while the copy was out and came back not written. While whenFlushed() waits, as at quit, copies go out ahead
// of reads of other accounts.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Where the keychain's requests go: the Secret Service through libsecret, or a fake in tests.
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
    // Answers (on any thread), without raising a prompt, whether the request in flight waits on
    // the user: true as soon as it found its item or keyring locked and the unlock prompt opens;
    // false once it is done without one (or when none is in flight). By default false at once.
    virtual void askLocked(std::function<void(bool)> answer) { answer(false); }
};

// Lives in the main thread.
class KeychainEvents : public QObject {
    Q_OBJECT
signals:
    // A read that itemNow() could not answer, or that prefetch() started, has answered (or
    // failed: itemNow() then says so, and knows no more than before).
    void answered(const QString &account);
    // waitingOnUser() changed.
    void waitingChanged();
};

namespace Keychain {
inline constexpr const char *service = "Brimlow";

// An account is read four ways: readItem() and readBytes() ask the keyring and answer as late as
// it takes; itemNow() and bytesNow() answer at once with what is known. The *Item ones tell an
// item that is not there from a keyring that failed or is missing; the *Bytes ones give only the
// bytes, absent whatever the reason.

using ReadDone = std::function<void(const std::optional<QByteArray> &)>;
using ChangeDone = std::function<void(bool)>;

// Reads `account`: `done` hears on `context`'s thread whether it is there (value) or not (value
// absent, not failed), or that the keychain failed, or that there is none. A failed read is
// never kept as an answer: the next look asks again.
struct Item {
    std::optional<QByteArray> value;
    bool failed = false;
    bool noKeyring = false;  // no keyring answers at all: no copy can exist (value absent, failed false)
};
void readItem(const QString &account, QObject *context, std::function<void(const Item &)> done);

// As readItem(), for callers that only want the bytes: absent when the item is not there, the
// keychain failed, or there is none.
void readBytes(const QString &account, QObject *context, ReadDone done);

// What is known of `account` now, without asking anyone to wait. `known` false: the keyring has
// not answered yet; a read goes on (after a failure, a moment later), and events() says when it
// has answered.
struct ItemNow {
    bool known = false;
    std::optional<QByteArray> value;
    bool failed = false;  // the last read failed: nobody can say whether there is an item (not known)
    bool noKeyring = false;  // known: there is no keyring at all
};
ItemNow itemNow(const QString &account);
// itemNow()'s bytes: absent while not known yet.
std::optional<QByteArray> bytesNow(const QString &account);

// Starts reading an account that will soon be asked for: a read or itemNow() of it takes this
// read's answer (a set, remove or mirror in between makes it read again), and events() says when
// it has answered. `onRead`, when given, hears a found or absent answer first, however late it
// comes, on the keychain's own thread: it must be quick and must not call the keychain.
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
