#include "platform/secrets/Keychain.h"

#include "platform/Logging.h"
#include "platform/secrets/UnlockWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QPointer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <mutex>

// Every request goes to the backend one at a time, in the order asked, callers' own requests
// ahead of queued store copies. Nobody waits for an answer: each is handed to its caller's
// thread, and so is the news that the queue is written (whenFlushed()). QtKeychain's jobs run
// on a thread of the keychain's own, whose event loop carries libsecret's answers. A job is
// never deleted or cancelled before it finishes: a prompt the keyring shows stays its to close.

namespace platform {

void keepRunningWhenSessionBusCloses();  // SessionBus.cpp

namespace {

// An unlocked keyring answers in a few milliseconds; a request that has not answered after
// this long is looked at: it waits on the user when the keyring is locked (its prompt is open).
constexpr int waitingAfterMs = 500;
// How long whenFlushed() gives the queue at most.
constexpr int flushWaitMs = 10000;
// How long an answer stands for the item without asking again.
constexpr int refreshAfterMs = 1000;
// How long after a request came back locked the keyring is asked again at the soonest.
constexpr int retryAfterLockedMs = 2000;

using Op = KeychainBackend::Op;

// The Secret Service through QtKeychain, on a thread of its own.
class QtKeychainBackend final : public KeychainBackend {
public:
    void start(const Request &request, Done done) override {
        prepare();
        QMetaObject::invokeMethod(m_context, [request, done = std::move(done)] { run(request, done); },
                                  Qt::QueuedConnection);
    }

    // The thread, waiting, and the session bus's connection (not yet the keyring): a thread that
    // wakes for its first job starts sooner than one made for it.
    void prepare() {
        std::call_once(m_once, [this] {
            m_thread = new QThread;
            m_thread->setObjectName(QStringLiteral("keychain"));
            m_context = new QObject;
            m_context->moveToThread(m_thread);
            m_thread->start();
            // Before the first job, so libsecret finds the session connection already set, and
            // QtKeychain the back end chosen for it.
            QMetaObject::invokeMethod(m_context, [] {
                keepRunningWhenSessionBusCloses();
                preferSecretService();
            }, Qt::QueuedConnection);
        });
    }

    void watchUnlock(std::function<void()> unlocked) override {
        QMetaObject::invokeMethod(qApp, [unlocked = std::move(unlocked)] { watchDefaultKeyringUnlock(unlocked); },
                                  Qt::QueuedConnection);
    }

    void askLocked(std::function<void(bool)> answer) override {
        prepare();
        QMetaObject::invokeMethod(m_context, [answer = std::move(answer)] { defaultKeyringLocked(answer); },
                                  Qt::QueuedConnection);
    }

    // Quit: ends the thread's event loop. A job still open (a prompt nobody answered) is left
    // to the process's end.
    void stop() {
        if (!m_thread)
            return;
        m_thread->quit();
        m_thread->wait(2000);
    }

private:
    std::once_flag m_once;
    QThread *m_thread = nullptr;  // both live as long as the process
    QObject *m_context = nullptr;
    static inline QByteArray s_kdeVersion;  // set aside while QtKeychain chooses (keychain thread)

    // On a KDE desktop QtKeychain chooses KWallet's own interface, which it tells from
    // KDE_SESSION_VERSION; the unlock watch and the locked-item search follow the Secret
    // Service. Where one is on the bus (KWallet's own, or GNOME Keyring), QtKeychain is made to
    // choose it too: the variable reads as no KDE version until the first job has chosen (once
    // for the process), and then comes back. Only this thread changes it, before its first job.
    static void preferSecretService() {
        const QByteArray version = qgetenv("KDE_SESSION_VERSION");
        if (version != "4" && version != "5" && version != "6")
            return;
        if (!secretServiceOnBus())
            return;  // KWallet's interface is all there is: QtKeychain uses it
        qCInfo(lcKeychain, "Keychain: on this KDE desktop the items are kept by the Secret Service");
        s_kdeVersion = version;
        qputenv("KDE_SESSION_VERSION", "none");
    }
    static void chosen() {
        if (!s_kdeVersion.isEmpty())
            qputenv("KDE_SESSION_VERSION", std::exchange(s_kdeVersion, {}));
    }

    static void run(const Request &request, const Done &done) {
        const QString service = QLatin1String(Keychain::service);
        QKeychain::Job *job = nullptr;
        switch (request.op) {
        case Op::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Op::Write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setBinaryData(request.data);
            job = write;
            break;
        }
        case Op::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(request.account);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [op = request.op, done](QKeychain::Job *j) {
            chosen();
            // libsecret answers a look-up whose unlock prompt was dismissed as finding nothing,
            // although the item is there, locked: that is asked before the answer goes out.
            if (op == Op::Read && j->error() == QKeychain::EntryNotFound) {
                findLockedItem(Keychain::service, j->key().toStdString(), [done](bool locked) {
                    done(locked ? lockedResult() : Result{true, std::nullopt});
                });
                return;
            }
            // A refusal is only a locked keyring when the Secret Service says so: its unlock is
            // what this app follows. Anything else (a wallet of another service refusing) will
            // not change by waiting, and fails.
            if (j->error() == QKeychain::AccessDenied || j->error() == QKeychain::AccessDeniedByUser) {
                defaultKeyringLocked([done, op, why = j->errorString()](bool locked) {
                    if (locked) {
                        done(lockedResult());
                        return;
                    }
                    qCWarning(lcKeychain, "Keychain: the keyring refused %s, and it is not locked: %s",
                              op == Op::Read ? "a read" : op == Op::Write ? "a write" : "a delete", qPrintable(why));
                    done(Result{});
                });
                return;
            }
            done(resultOf(op, j));
        });
        job->start();
    }

    // The keyring stayed locked: the request waits until it is unlocked.
    static Result lockedResult() {
        qCInfo(lcKeychain, "Keychain: the keyring stayed locked; waiting until it is unlocked");
        Result r;
        r.locked = true;
        return r;
    }

    static Result resultOf(Op op, QKeychain::Job *job) {
        Result r;
        switch (job->error()) {
        case QKeychain::NoError:
            r.ok = true;
            if (op == Op::Read) {
                const QByteArray bytes = static_cast<QKeychain::ReadPasswordJob *>(job)->binaryData();
                r.value = bytes.isNull() ? QByteArray("") : bytes;  // empty, not absent
            }
            return r;
        case QKeychain::EntryNotFound:
            r.ok = op != Op::Write;  // absent; a delete that finds nothing has done its work
            return r;
        default:
            // Its text is the library's own (libsecret's message): it never holds a secret.
            qCWarning(lcKeychain, "Keychain: %s of an item failed (%d): %s",
                      op == Op::Read ? "a read" : op == Op::Write ? "a write" : "a delete", int(job->error()),
                      qPrintable(job->errorString()));
            return r;
        }
    }
};

// An object on `thread` that lives as long as the process: answers are posted through it (never
// through an object that may be gone by then), and each checks its context there, on the
// context's own thread.
QObject *relayFor(QThread *thread) {
    struct Relays {
        QMutex mutex;
        QHash<QThread *, std::pair<QPointer<QThread>, QObject *>> byThread;
        QList<QObject *> retired;  // relays of threads since ended, whose address came again
    };
    static Relays *relays = new Relays;  // lives as long as the process, like its relays
    QMutexLocker lock(&relays->mutex);
    const auto it = relays->byThread.constFind(thread);
    if (it != relays->byThread.constEnd() && it->first)
        return it->second;
    if (it != relays->byThread.constEnd())
        relays->retired.append(it->second);
    auto *relay = new QObject;
    relay->moveToThread(thread);
    relays->byThread.insert(thread, {QPointer<QThread>(thread), relay});
    return relay;
}

// Who hears an answer: a callback on its context's thread, or on the main thread when it named
// no context.
struct Waiter {
    QPointer<QObject> context;
    bool hasContext = false;
    QObject *relay = nullptr;
    std::function<void(const KeychainBackend::Result &)> on;

    static Waiter to(QObject *context, std::function<void(const KeychainBackend::Result &)> on) {
        Waiter w{context, context != nullptr, nullptr, std::move(on)};
        QThread *thread = context ? context->thread() : nullptr;
        if (!thread && QCoreApplication::instance())
            thread = QCoreApplication::instance()->thread();
        if (thread)
            w.relay = relayFor(thread);
        return w;
    }

    void deliver(const KeychainBackend::Result &result) const {
        if (!on)
            return;
        if (!relay) {
            qCWarning(lcKeychain, "Keychain: an answer had no thread to go to (no application yet); it is dropped");
            return;
        }
        auto call = [context = context, hasContext = hasContext, on = on, result] {
            if (!hasContext || context)
                on(result);
        };
        if (relay->thread() == QThread::currentThread())
            call();
        else
            QMetaObject::invokeMethod(relay, call, Qt::QueuedConnection);
    }
};

std::function<void(const KeychainBackend::Result &)> readAnswer(Keychain::ReadDone done) {
    return [done = std::move(done)](const KeychainBackend::Result &r) { done(r.ok ? r.value : std::nullopt); };
}

std::function<void(const KeychainBackend::Result &)> changeAnswer(Keychain::ChangeDone done) {
    return [done = std::move(done)](const KeychainBackend::Result &r) { done(r.ok); };
}

struct Call {
    KeychainBackend::Request request;
    bool isMirror = false;
    enum State { Queued, Running, Done } state = Queued;
    KeychainBackend::Result result;
    quint64 serial = 0;
    bool announce = false;  // a peek() could not answer: say when it answers
    std::function<void(const std::optional<QByteArray> &)> onRead;  // prefetch's listener
    QList<Waiter> waiters;
};

class Engine {
public:
    static Engine &instance() {
        static Engine *engine = new Engine;  // lives as long as the process
        return *engine;
    }

    Keychain::Peek peek(const QString &account) {
        QMutexLocker lock(&m_mutex);
        if (const std::optional<std::optional<QByteArray>> now = knownNow(account, lock))
            return {true, *now};
        const std::shared_ptr<Call> call = readCall(account, lock);
        if (call->state == Call::Done)
            return {true, call->result.ok ? call->result.value : std::nullopt, !call->result.ok};
        call->announce = true;
        return {};
    }

    void read(const QString &account, QObject *context, std::function<void(const KeychainBackend::Result &)> done) {
        QMutexLocker lock(&m_mutex);
        KeychainBackend::Result known;
        if (const std::optional<std::optional<QByteArray>> now = knownNow(account, lock)) {
            known = {true, *now};
        } else {
            const std::shared_ptr<Call> call = readCall(account, lock);
            if (call->state != Call::Done) {
                call->waiters.append(Waiter::to(context, std::move(done)));
                return;
            }
            known = call->result;
        }
        lock.unlock();
        Waiter::to(context, std::move(done)).deliver(known);
    }

    void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
        QMutexLocker lock(&m_mutex);
        if (m_backend->answersAtOnce() || m_reads.contains(account))
            return;  // a fake: nothing to win, and its items may change before the read
        m_known.remove(account);  // the next look takes this read's answer
        auto call = makeCall({Op::Read, account, {}});
        call->onRead = std::move(onRead);
        m_queue.append(call);
        m_reads.insert(account, call);
        pump(lock);
    }

    void change(Op op, const QString &account, const QByteArray &data, QObject *context, Keychain::ChangeDone done) {
        QMutexLocker lock(&m_mutex);
        // A direct change supersedes a copy still waiting for the same account (whose writers
        // hear that it was not written), and makes a read started ahead of it stale.
        if (m_mirrors.remove(account))
            m_mirrorOrder.removeAll(account);
        const QList<Waiter> superseded = m_mirrorWaiters.take(account);
        m_reads.remove(account);
        m_known.remove(account);
        auto call = makeCall({op, account, data});
        if (done)
            call->waiters.append(Waiter::to(context, changeAnswer(std::move(done))));
        m_queue.append(call);
        pump(lock);
        lock.unlock();
        for (const Waiter &w : superseded)
            w.deliver({});
    }

    void mirror(const QByteArray &data, const QString &account, QObject *context, Keychain::ChangeDone done) {
        QMutexLocker lock(&m_mutex);
        if (!m_mirrors.contains(account))
            m_mirrorOrder.append(account);
        m_mirrors.insert(account, data);
        if (done)
            m_mirrorWaiters[account].append(Waiter::to(context, changeAnswer(std::move(done))));
        m_reads.remove(account);
        m_known.remove(account);
        pump(lock);
    }

    void whenFlushed(QObject *context, std::function<void()> done) {
        // Told once, on the context's thread from its event loop: when the queue is written,
        // when the keychain waits on the user, or at the deadline, whichever comes first.
        auto told = std::make_shared<std::atomic_bool>(false);
        const Waiter waiter = Waiter::to(context, [done = std::move(done)](const KeychainBackend::Result &) { done(); });
        auto tell = [waiter, told] {
            if (!told->exchange(true)) {
                QMetaObject::invokeMethod(waiter.relay, [waiter] { waiter.deliver({}); }, Qt::QueuedConnection);
            }
        };
        QTimer::singleShot(flushWaitMs, waiter.relay, tell);
        QMutexLocker lock(&m_mutex);
        m_flushWaiters.append(std::move(tell));
        tellFlushed();
    }

    bool waitingOnUser() {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

    void prepare() {
        QMutexLocker lock(&m_mutex);
        if (m_backend == m_real)
            m_real->prepare();
    }

    KeychainEvents *events() {
        std::call_once(m_eventsOnce, [this] {
            m_events = new KeychainEvents;
            if (QCoreApplication *app = QCoreApplication::instance())
                m_events->moveToThread(app->thread());
        });
        return m_events;
    }

    void setBackend(std::shared_ptr<KeychainBackend> backend) {
        QMutexLocker lock(&m_mutex);
        m_backend = backend ? std::move(backend) : m_real;
        m_queue.clear();
        m_mirrors.clear();
        m_mirrorOrder.clear();
        m_mirrorWaiters.clear();
        m_reads.clear();
        m_known.clear();
        m_inFlight.reset();  // an answer still to come from the last backend is ignored
        m_dismissed = false;
        ++m_generation;
        setWaiting(false);
        tellFlushed();
    }

    void stop() { m_real->stop(); }

private:
    QMutex m_mutex;
    QList<std::function<void()>> m_flushWaiters;  // whenFlushed()'s, until the queue is written
    std::shared_ptr<QtKeychainBackend> m_real = std::make_shared<QtKeychainBackend>();
    std::shared_ptr<KeychainBackend> m_backend = m_real;
    QList<std::shared_ptr<Call>> m_queue;
    QStringList m_mirrorOrder;
    QHash<QString, QByteArray> m_mirrors;
    QHash<QString, QList<Waiter>> m_mirrorWaiters;  // who hears that the queued copy is written
    QHash<QString, std::shared_ptr<Call>> m_reads;  // reads under way, by account
    struct Known {
        std::optional<QByteArray> value;
        QElapsedTimer since;
    };
    QHash<QString, Known> m_known;  // the last answer per account, while nothing changed it here
    std::shared_ptr<Call> m_inFlight;
    quint64 m_serial = 0;
    quint64 m_generation = 0;  // of the backend
    bool m_pumping = false;
    bool m_waiting = false;    // the call in flight has waited on the user
    bool m_dismissed = false;  // the unlock prompt was dismissed: nothing goes out until unlocked
    QElapsedTimer m_lockedSince;  // since the last request came back locked
    std::once_flag m_eventsOnce;
    KeychainEvents *m_events = nullptr;
    bool m_quitRoutine = false;

    std::shared_ptr<Call> makeCall(KeychainBackend::Request request) {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        call->serial = ++m_serial;
        return call;
    }

    // What this process knows of `account` without asking: bytes still queued, or the last
    // answer. An answer older than a moment is asked for again meanwhile, so that an item
    // changed by another program (`secret-tool`) is seen on the next look.
    std::optional<std::optional<QByteArray>> knownNow(const QString &account, QMutexLocker<QMutex> &lock) {
        if (const auto it = m_mirrors.constFind(account); it != m_mirrors.constEnd())
            return std::optional<QByteArray>(it.value());
        const auto it = m_known.constFind(account);
        if (it == m_known.constEnd())
            return std::nullopt;
        const std::optional<QByteArray> value = it->value;
        if (it->since.hasExpired(refreshAfterMs))
            readCall(account, lock);
        return value;
    }

    // The read of `account` under way, else a new one, given its chance to answer at once.
    std::shared_ptr<Call> readCall(const QString &account, QMutexLocker<QMutex> &lock) {
        std::shared_ptr<Call> call = m_reads.value(account);
        if (!call) {
            call = makeCall({Op::Read, account, {}});
            m_queue.append(call);
            m_reads.insert(account, call);
            pump(lock);
        }
        return call;
    }

    // Called with the mutex held. While the keychain waits on the user nothing would be written:
    // the files are the primary copies, and quitting should not wait for a prompt.
    void tellFlushed() {
        if (m_flushWaiters.isEmpty())
            return;
        if (!m_waiting && !m_dismissed && (m_inFlight || !m_queue.isEmpty() || !m_mirrorOrder.isEmpty()))
            return;
        for (const std::function<void()> &tell : std::exchange(m_flushWaiters, {}))
            tell();
    }

    std::shared_ptr<Call> takeNext() {
        if (!m_queue.isEmpty())
            return m_queue.takeFirst();
        if (m_mirrorOrder.isEmpty())
            return nullptr;
        const QString account = m_mirrorOrder.takeFirst();
        auto call = makeCall({Op::Write, account, m_mirrors.take(account)});
        call->isMirror = true;
        call->waiters = m_mirrorWaiters.take(account);
        return call;
    }

    // Gives the backend its next call when it has none. Runs on the caller's thread; a backend
    // that answers at once answers inside it, and the loop goes on.
    void pump(QMutexLocker<QMutex> &lock) {
        ensureQuitRoutine();
        if (m_pumping || m_dismissed)
            return;
        m_pumping = true;
        while (!m_inFlight && !m_dismissed) {
            std::shared_ptr<Call> next = takeNext();
            if (!next)
                break;
            next->state = Call::Running;
            m_inFlight = next;
            const std::shared_ptr<KeychainBackend> backend = m_backend;
            lock.unlock();
            backend->start(next->request, [this, next](const KeychainBackend::Result &r) { finish(next, r); });
            lock.relock();
            if (m_inFlight == next)
                watchForUser(next->serial);
        }
        m_pumping = false;
    }

    // The call still in flight after a while waits on the user.
    void watchForUser(quint64 serial) {
        KeychainEvents *e = events();
        QMetaObject::invokeMethod(e, [e, serial] {
            QTimer::singleShot(waitingAfterMs, e, [serial] { instance().checkWaiting(serial); });
        }, Qt::QueuedConnection);
    }

    // Slow is not locked: only a keyring that shows its unlock prompt waits on the user.
    void checkWaiting(quint64 serial) {
        std::shared_ptr<KeychainBackend> backend;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_inFlight || m_inFlight->serial != serial)
                return;
            backend = m_backend;
        }
        backend->askLocked([serial](bool locked) { instance().lockedWhileInFlight(serial, locked); });
    }

    void lockedWhileInFlight(quint64 serial, bool locked) {
        QMutexLocker lock(&m_mutex);
        if (!m_inFlight || m_inFlight->serial != serial)
            return;
        if (locked)
            setWaiting(true);
        else
            watchForUser(serial);  // asked again a while later
    }

    // Called with the mutex held.
    void setWaiting(bool waiting) {
        if (m_waiting == waiting)
            return;
        m_waiting = waiting;
        tellFlushed();
        KeychainEvents *e = events();
        QMetaObject::invokeMethod(e, [e] { emit e->waitingChanged(); }, Qt::QueuedConnection);
    }

    void finish(const std::shared_ptr<Call> &call, const KeychainBackend::Result &result) {
        // The prefetch's listener hears it first (an absent answer too, not a failure).
        if (call->onRead && result.ok && !result.locked)
            call->onRead(result.value);
        QMutexLocker lock(&m_mutex);
        if (m_inFlight != call)
            return;  // from a backend since replaced
        m_inFlight.reset();
        const QString account = call->request.account;
        if (result.locked) {
            // Back to the head of the line, to go out once the keyring is unlocked by other means.
            if (!call->isMirror) {
                call->state = Call::Queued;
                m_queue.prepend(call);
            } else {
                if (!m_mirrors.contains(account)) {
                    m_mirrors.insert(account, call->request.data);
                    m_mirrorOrder.prepend(account);
                }
                // Its writers hear when what is queued for the account now goes out.
                m_mirrorWaiters[account] = std::exchange(call->waiters, {}) + m_mirrorWaiters.value(account);
            }
            setWaiting(true);
            if (!m_dismissed) {
                m_dismissed = true;
                m_lockedSince.start();
                const std::shared_ptr<KeychainBackend> backend = m_backend;
                const quint64 generation = m_generation;
                lock.unlock();
                backend->watchUnlock([generation] { instance().unlocked(generation); });
                lock.relock();
            }
            tellFlushed();
            return;
        }
        call->result = result;
        call->state = Call::Done;
        setWaiting(false);
        if (m_reads.value(account) == call)
            m_reads.remove(account);
        remember(*call);
        const QList<Waiter> waiters = std::exchange(call->waiters, {});
        // From the event loop, in the order of the answers: a listener may ask again, which
        // must not happen inside a backend's answer.
        if (call->announce) {
            KeychainEvents *e = events();
            QMetaObject::invokeMethod(e, [e, account] { emit e->answered(account); }, Qt::QueuedConnection);
        }
        pump(lock);
        tellFlushed();
        lock.unlock();
        for (const Waiter &w : waiters)
            w.deliver(result);
    }

    // Called with the mutex held. Only a read's answer is kept: after a change, the next look
    // asks the keyring.
    void remember(const Call &call) {
        const QString &account = call.request.account;
        if (call.request.op != Op::Read) {
            m_known.remove(account);
            return;
        }
        if (m_backend->answersAtOnce())
            return;  // every look asks it anyway
        if (m_reads.contains(account) || m_mirrors.contains(account))
            return;  // a newer request of the account is under way
        for (const std::shared_ptr<Call> &queued : m_queue) {
            if (queued->request.op != Op::Read && queued->request.account == account)
                return;  // a change asked after this read: its answer is stale already
        }
        Known known;
        known.value = call.result.ok ? call.result.value : std::nullopt;
        known.since.start();
        m_known.insert(account, known);
    }

    // A keyring that says it is unlocked right after a request found it locked is asked again
    // only after a pause: a user is never shown prompt after prompt.
    void unlocked(quint64 generation) {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || !m_dismissed)
            return;
        const qint64 wait = retryAfterLockedMs - m_lockedSince.elapsed();
        if (wait > 0) {
            KeychainEvents *e = events();
            QMetaObject::invokeMethod(e, [e, generation, wait] {
                QTimer::singleShot(int(wait), e, [generation] { instance().resume(generation); });
            }, Qt::QueuedConnection);
            return;
        }
        m_dismissed = false;
        pump(lock);
    }

    void resume(quint64 generation) {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || !m_dismissed)
            return;
        m_dismissed = false;
        pump(lock);
    }

    // Called with the mutex held.
    void ensureQuitRoutine() {
        if (m_quitRoutine || !QCoreApplication::instance())
            return;
        m_quitRoutine = true;
        qAddPostRoutine([] { instance().stop(); });
    }
};

}  // namespace

namespace Keychain {

void read(const QString &account, QObject *context, ReadDone done) {
    Engine::instance().read(account, context, readAnswer(std::move(done)));
}

void lookUp(const QString &account, QObject *context, std::function<void(const Item &)> done) {
    Engine::instance().read(account, context, [done = std::move(done)](const KeychainBackend::Result &r) {
        done(Item{r.ok ? r.value : std::nullopt, !r.ok});
    });
}

Peek peek(const QString &account) { return Engine::instance().peek(account); }

std::optional<QByteArray> get(const QString &account) { return peek(account).value; }

void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
    Engine::instance().prefetch(account, std::move(onRead));
}

void set(const QByteArray &data, const QString &account, QObject *context, ChangeDone done) {
    Engine::instance().change(Op::Write, account, data, context, std::move(done));
}

void remove(const QString &account, QObject *context, ChangeDone done) {
    Engine::instance().change(Op::Remove, account, {}, context, std::move(done));
}

void mirror(const QByteArray &data, const QString &account, QObject *context, ChangeDone done) {
    Engine::instance().mirror(data, account, context, std::move(done));
}

void whenFlushed(QObject *context, std::function<void()> done) {
    Engine::instance().whenFlushed(context, std::move(done));
}

void flush() {
    if (!QCoreApplication::instance())
        return;
    QEventLoop loop;
    whenFlushed(&loop, [&loop] { loop.quit(); });
    loop.exec();
}

void prepare() { Engine::instance().prepare(); }

bool waitingOnUser() { return Engine::instance().waitingOnUser(); }

KeychainEvents *events() { return Engine::instance().events(); }

void setBackend(std::shared_ptr<KeychainBackend> backend) { Engine::instance().setBackend(std::move(backend)); }

}  // namespace Keychain
}  // namespace platform

