#include "platform/secrets/Keychain.h"

#include "platform/Logging.h"
#include "platform/secrets/SecretItems.h"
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

#include <algorithm>
#include <atomic>
#include <mutex>

// Every request goes to the backend one at a time: callers' own requests in the order asked,
// then queued store copies, then reads that only look for changes other programs made. Nobody
// waits for an answer: each is handed to its caller's thread, and so is the news that the queue
// is written (whenFlushed()). libsecret's calls run on a thread of the keychain's own, whose
// event loop carries their answers. A request is never cancelled before it finishes: a prompt
// the keyring shows stays its to close.

namespace platform {

void keepRunningWhenSessionBusCloses();  // SessionBus.cpp
bool glibContextRuns();

namespace {

// How long whenFlushed() gives the queue at most.
constexpr int flushWaitMs = 10000;
// How long an answer stands for the item without asking again.
constexpr int refreshAfterMs = 1000;
// How long after a request came back locked the keyring is asked again at the soonest.
constexpr int retryAfterLockedMs = 2000;
// How long after a read failed a look asks again at the soonest: a keyring that fails at once
// is not asked over and over by whoever looks again on hearing the failure.
constexpr int retryAfterFailedMs = 2000;

using Op = KeychainBackend::Op;

// The Secret Service through libsecret, on a thread of its own (Qt's GLib event dispatcher gives
// it its own GLib main context, where libsecret answers).
class SecretServiceBackend final : public KeychainBackend {
public:
    void start(const Request &request, Done done) override {
        prepare();
        QMetaObject::invokeMethod(m_context, [this, request, done = std::move(done)] { run(request, done); },
                                  Qt::QueuedConnection);
    }

    // The thread, waiting, and the session bus's connection (not yet the keyring): a thread that
    // wakes for its first request starts sooner than one made for it.
    void prepare() {
        std::call_once(m_once, [this] {
            m_thread = new QThread;
            m_thread->setObjectName(QStringLiteral("keychain"));
            m_context = new QObject;
            m_context->moveToThread(m_thread);
            m_thread->start();
            // Before the first request, so libsecret finds the session connection already set.
            QMetaObject::invokeMethod(m_context, [] { keepRunningWhenSessionBusCloses(); }, Qt::QueuedConnection);
        });
    }

    // Follows the keyring whose prompt was dismissed, which need not be the default one: a read
    // unlocks the keyring that holds its item.
    void watchUnlock(std::function<void()> unlocked) override {
        std::string keyring;
        {
            QMutexLocker lock(&m_lockedMutex);
            keyring = m_lockedKeyring;
        }
        QMetaObject::invokeMethod(qApp, [keyring, unlocked = std::move(unlocked)] {
            watchKeyringUnlock(keyring, unlocked);
        }, Qt::QueuedConnection);
    }

    // libsecret says whether the item or the keyring is locked before it asks the user: the
    // request knows when its prompt opens.
    void askLocked(std::function<void(bool)> answer) override {
        prepare();
        QMetaObject::invokeMethod(m_context, [this, answer = std::move(answer)] {
            if (m_prompting)
                answer(true);
            else if (!m_busy)
                answer(false);
            else
                m_askers.append(answer);
        }, Qt::QueuedConnection);
    }

    // Quit: ends the thread's event loop. A request still open (a prompt nobody answered) is
    // left to the process's end.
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
    // The keychain thread's own.
    bool m_busy = false;       // a request is under way
    bool m_prompting = false;  // ...and waits on its unlock prompt
    QList<std::function<void(bool)>> m_askers;
    QMutex m_lockedMutex;
    std::string m_lockedKeyring;  // of the last request that stayed locked

    void tellAskers(bool locked) {
        for (const std::function<void(bool)> &answer : std::exchange(m_askers, {}))
            answer(locked);
    }

    void run(const Request &request, const Done &done) {
        if (!glibContextRuns()) {
            // No libsecret answer would ever arrive: as good as no keyring.
            qCInfo(lcKeychain, "Keychain: Qt runs without its GLib event loop (QT_NO_GLIB), where libsecret "
                               "answers; nothing is kept in the keyring this run");
            Result none;
            none.noService = true;
            done(none);
            return;
        }
        m_busy = true;
        m_prompting = false;
        const std::string service = Keychain::service;
        const std::string account = request.account.toUtf8().toStdString();
        auto prompting = [this] {
            m_prompting = true;
            tellAskers(true);
        };
        auto answer = [this, op = request.op, done](const secretitems::Outcome &outcome) {
            if (outcome.kind == secretitems::Outcome::Locked) {
                QMutexLocker lock(&m_lockedMutex);
                m_lockedKeyring = outcome.keyring;
            }
            m_busy = false;
            m_prompting = false;
            tellAskers(false);
            done(resultOf(op, outcome));
        };
        switch (request.op) {
        case Op::Read:
            secretitems::read(service, account, prompting, answer);
            break;
        case Op::Write:
            secretitems::write(service, account, request.data.toBase64().toStdString(), prompting, answer);
            break;
        case Op::Remove:
            secretitems::remove(service, account, prompting, answer);
            break;
        }
    }

    static Result resultOf(Op op, const secretitems::Outcome &outcome) {
        const char *what = op == Op::Read ? "a read" : op == Op::Write ? "a write" : "a delete";
        Result r;
        switch (outcome.kind) {
        case secretitems::Outcome::Done:
            r.ok = true;
            if (op == Op::Read && outcome.value) {
                QByteArray bytes = QByteArray::fromStdString(*outcome.value);
                if (outcome.base64)
                    bytes = QByteArray::fromBase64(bytes);
                r.value = bytes.isNull() ? QByteArray("") : bytes;  // empty, not absent
            }
            return r;
        case secretitems::Outcome::Locked:
            qCInfo(lcKeychain, "Keychain: the keyring stayed locked; waiting until it is unlocked");
            r.locked = true;
            return r;
        case secretitems::Outcome::NoService:
            // Its text is the library's own: it never holds a secret.
            qCInfo(lcKeychain, "Keychain: no Secret Service answers (%s); nothing is kept in the keyring this run",
                   outcome.error.c_str());
            r.noService = true;
            return r;
        case secretitems::Outcome::Failed:
            qCWarning(lcKeychain, "Keychain: %s of an item failed: %s", what, outcome.error.c_str());
            return r;
        }
        return r;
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
    bool background = false;  // a read that only looks for changes made elsewhere: after the copies
    enum State { Queued, Running, Done } state = Queued;
    KeychainBackend::Result result;
    quint64 serial = 0;
    bool announce = false;  // started by itemNow() or prefetch(): say when it answers
    std::function<void(const std::optional<QByteArray> &)> onRead;  // prefetch's listener
    QList<Waiter> waiters;
};

class Engine {
public:
    static Engine &instance() {
        static Engine *engine = new Engine;  // lives as long as the process
        return *engine;
    }

    Keychain::ItemNow itemNow(const QString &account) {
        QMutexLocker lock(&m_mutex);
        if (m_noService)
            return noKeyringNow();
        if (const std::optional<std::optional<QByteArray>> now = knownNow(account, lock))
            return {true, *now};
        std::shared_ptr<Call> call = m_reads.value(account);
        if (!call) {
            if (failedLately(account)) {
                // Asked again a moment later; events() says when that answers.
                retryLater(account);
                return {false, std::nullopt, true};
            }
            call = readCall(account, lock);
        }
        if (call->state == Call::Done)
            return itemNowOf(call->result);  // answered at once
        promote(call);
        call->announce = true;
        return {false, std::nullopt, m_failed.contains(account)};
    }

    void read(const QString &account, QObject *context, std::function<void(const KeychainBackend::Result &)> done) {
        QMutexLocker lock(&m_mutex);
        KeychainBackend::Result known;
        if (m_noService) {
            known.noService = true;
        } else if (const std::optional<std::optional<QByteArray>> now = knownNow(account, lock)) {
            known = {true, *now};
        } else {
            const std::shared_ptr<Call> call = readCall(account, lock);
            if (call->state != Call::Done) {
                call->waiters.append(Waiter::to(context, std::move(done)));
                if (call->waiters.size() == 1)
                    hurry(call);
                return;
            }
            known = call->result;
        }
        lock.unlock();
        Waiter::to(context, std::move(done)).deliver(known);
    }

    void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
        QMutexLocker lock(&m_mutex);
        if (m_noService || m_backend->answersAtOnce())
            return;  // a fake: nothing to win, and its items may change before the read
        if (const std::shared_ptr<Call> call = m_reads.value(account)) {
            promote(call);
            call->announce = true;
            if (!call->onRead && call->state == Call::Queued)
                call->onRead = std::move(onRead);
            return;
        }
        m_known.remove(account);  // the next look takes this read's answer
        auto call = makeCall({Op::Read, account, {}});
        call->onRead = std::move(onRead);
        call->announce = true;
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
        std::optional<Waiter> waiter;
        if (done)
            waiter = Waiter::to(context, changeAnswer(std::move(done)));
        if (m_noService) {
            lock.unlock();
            for (const Waiter &w : superseded)
                w.deliver({});
            if (waiter)
                waiter->deliver(noServiceResult());
            return;
        }
        changedHere(account);
        auto call = makeCall({op, account, data});
        if (waiter)
            call->waiters.append(*waiter);
        m_queue.append(call);
        pump(lock);
        lock.unlock();
        for (const Waiter &w : superseded)
            w.deliver({});
    }

    void mirror(const QByteArray &data, const QString &account, QObject *context, Keychain::ChangeDone done) {
        QMutexLocker lock(&m_mutex);
        if (m_noService) {
            lock.unlock();
            if (done)
                Waiter::to(context, changeAnswer(std::move(done))).deliver(noServiceResult());
            return;
        }
        if (!m_mirrors.contains(account))
            m_mirrorOrder.append(account);
        m_mirrors.insert(account, data);
        if (done)
            m_mirrorWaiters[account].append(Waiter::to(context, changeAnswer(std::move(done))));
        changedHere(account);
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
        m_background.clear();
        m_mirrors.clear();
        m_mirrorOrder.clear();
        m_mirrorWaiters.clear();
        m_reads.clear();
        m_known.clear();
        m_failed.clear();
        m_retrying.clear();
        m_inFlight.reset();  // an answer still to come from the last backend is ignored
        m_dismissed = false;
        m_noService = false;
        ++m_generation;
        setWaiting(false);
        tellFlushed();
    }

    void stop() { m_real->stop(); }

private:
    QMutex m_mutex;
    QList<std::function<void()>> m_flushWaiters;  // whenFlushed()'s, until the queue is written
    std::shared_ptr<SecretServiceBackend> m_real = std::make_shared<SecretServiceBackend>();
    std::shared_ptr<KeychainBackend> m_backend = m_real;
    QList<std::shared_ptr<Call>> m_queue;       // what callers asked, in order
    QList<std::shared_ptr<Call>> m_background;  // reads that look for changes made elsewhere
    QStringList m_mirrorOrder;
    QHash<QString, QByteArray> m_mirrors;
    QHash<QString, QList<Waiter>> m_mirrorWaiters;  // who hears that the queued copy is written
    QHash<QString, std::shared_ptr<Call>> m_reads;  // reads under way, by account
    struct Known {
        std::optional<QByteArray> value;
        QElapsedTimer since;
    };
    QHash<QString, Known> m_known;  // the last answer per account, while nothing changed it here
    QHash<QString, QElapsedTimer> m_failed;  // accounts whose last read failed, since when
    QSet<QString> m_retrying;                // ...and asked again a moment later
    std::shared_ptr<Call> m_inFlight;
    quint64 m_serial = 0;
    quint64 m_generation = 0;  // of the backend
    bool m_pumping = false;
    bool m_waiting = false;    // the call in flight has waited on the user
    bool m_dismissed = false;  // the unlock prompt was dismissed: nothing goes out until unlocked
    bool m_noService = false;  // no Secret Service answers: nothing is kept for the backend's life
    QElapsedTimer m_lockedSince;  // since the last request came back locked
    std::once_flag m_eventsOnce;
    KeychainEvents *m_events = nullptr;
    bool m_quitRoutine = false;

    static KeychainBackend::Result noServiceResult() {
        KeychainBackend::Result r;
        r.noService = true;
        return r;
    }
    static Keychain::ItemNow noKeyringNow() {
        Keychain::ItemNow p;
        p.known = true;
        p.noKeyring = true;
        return p;
    }
    // A read's answer as itemNow() gives it: a failure is not known.
    static Keychain::ItemNow itemNowOf(const KeychainBackend::Result &r) {
        if (r.noService)
            return noKeyringNow();
        if (!r.ok)
            return {false, std::nullopt, true};
        return {true, r.value};
    }

    std::shared_ptr<Call> makeCall(KeychainBackend::Request request) {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        call->serial = ++m_serial;
        return call;
    }

    void announce(const QString &account) {
        KeychainEvents *e = events();
        QMetaObject::invokeMethod(e, [e, account] { emit e->answered(account); }, Qt::QueuedConnection);
    }

    // Called with the mutex held, as a change of `account` is queued. A read of it still queued
    // that nobody awaits is moot: a look from now on sees the change (a copy's bytes at once,
    // anything else from the read after it), so it is dropped rather than held ahead of the
    // copies. One someone awaits stays, ahead of the change: its caller asked before it, and
    // may mean to bring the keyring's item together with their own.
    void changedHere(const QString &account) {
        bool announced = false;
        const auto moot = [&](const std::shared_ptr<Call> &c) {
            if (c->request.op != Op::Read || c->request.account != account || c->state != Call::Queued
                || !c->waiters.isEmpty() || c->onRead)
                return false;
            announced = announced || c->announce;
            return true;
        };
        m_queue.removeIf(moot);
        m_background.removeIf(moot);
        if (announced)
            announce(account);
        m_reads.remove(account);
        m_known.remove(account);
        m_failed.remove(account);
    }

    bool changeQueued(const QString &account) const {
        return std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const std::shared_ptr<Call> &c) {
            return c->request.op != Op::Read && c->request.account == account;
        });
    }

    bool failedLately(const QString &account) const {
        if (m_backend->answersAtOnce())
            return false;  // a fake: its answer comes with the look, and tells no one else
        const auto it = m_failed.constFind(account);
        return it != m_failed.constEnd() && !it->hasExpired(retryAfterFailedMs);
    }

    // Called with the mutex held: `account`'s last read failed a moment ago; it is read again
    // once the moment has passed, and events() tells.
    void retryLater(const QString &account) {
        if (m_retrying.contains(account))
            return;
        m_retrying.insert(account);
        const qint64 wait = std::max<qint64>(0, retryAfterFailedMs - m_failed.value(account).elapsed());
        const quint64 generation = m_generation;
        KeychainEvents *e = events();
        QMetaObject::invokeMethod(e, [e, account, generation, wait] {
            QTimer::singleShot(int(wait), e, [account, generation] { instance().retry(account, generation); });
        }, Qt::QueuedConnection);
    }

    void retry(const QString &account, quint64 generation) {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || !m_retrying.remove(account))
            return;
        if (m_noService || knownNow(account, lock)) {
            announce(account);
            return;
        }
        const std::shared_ptr<Call> call = readCall(account, lock);
        if (call->state == Call::Done)
            announce(account);
        else
            call->announce = true;
    }

    // What this process knows of `account` without asking: bytes still queued, or the last
    // answer. An answer older than a moment is asked for again meanwhile, behind the copies,
    // so that an item changed by another program (`secret-tool`) is seen on a later look.
    std::optional<std::optional<QByteArray>> knownNow(const QString &account, QMutexLocker<QMutex> &lock) {
        if (const auto it = m_mirrors.constFind(account); it != m_mirrors.constEnd())
            return std::optional<QByteArray>(it.value());
        const auto it = m_known.constFind(account);
        if (it == m_known.constEnd())
            return std::nullopt;
        const std::optional<QByteArray> value = it->value;
        if (it->since.hasExpired(refreshAfterMs))
            readCall(account, lock, true);
        return value;
    }

    // Called with the mutex held: someone awaits the read `call` now (a sign-in, a registration),
    // so it goes ahead of the reads queued before it that nobody awaits (looks and reads started
    // ahead), never ahead of another awaited read or of a change.
    void hurry(const std::shared_ptr<Call> &call) {
        const qsizetype at = m_queue.indexOf(call);
        if (call->state != Call::Queued || at < 0)
            return;
        qsizetype to = at;
        while (to > 0 && m_queue.at(to - 1)->request.op == Op::Read && m_queue.at(to - 1)->waiters.isEmpty())
            --to;
        m_queue.move(at, to);
    }

    // Called with the mutex held: someone waits on `call` now.
    void promote(const std::shared_ptr<Call> &call) {
        if (!call->background || call->state != Call::Queued)
            return;
        call->background = false;
        m_background.removeOne(call);
        m_queue.append(call);
    }

    // The read of `account` under way, else a new one, given its chance to answer at once.
    std::shared_ptr<Call> readCall(const QString &account, QMutexLocker<QMutex> &lock, bool background = false) {
        std::shared_ptr<Call> call = m_reads.value(account);
        if (call) {
            if (!background)
                promote(call);
            return call;
        }
        call = makeCall({Op::Read, account, {}});
        call->background = background;
        (background ? m_background : m_queue).append(call);
        m_reads.insert(account, call);
        pump(lock);
        return call;
    }

    // Called with the mutex held. While the keychain waits on the user nothing would be written:
    // the files are the primary copies, and quitting should not wait for a prompt. Reads that
    // only look for changes made elsewhere are not waited for.
    void tellFlushed() {
        if (m_flushWaiters.isEmpty())
            return;
        const bool pending = (m_inFlight && !m_inFlight->background) || !m_queue.isEmpty() || !m_mirrorOrder.isEmpty();
        if (!m_waiting && !m_dismissed && !m_noService && pending)
            return;
        for (const std::function<void()> &tell : std::exchange(m_flushWaiters, {}))
            tell();
    }

    std::shared_ptr<Call> takeMirror(qsizetype index) {
        const QString account = m_mirrorOrder.takeAt(index);
        auto call = makeCall({Op::Write, account, m_mirrors.take(account)});
        call->isMirror = true;
        call->waiters = m_mirrorWaiters.take(account);
        return call;
    }

    std::shared_ptr<Call> takeNext() {
        if (!m_flushWaiters.isEmpty()) {
            // Awaited, as at quit: the copies go first, each behind what was asked of its own
            // account before it.
            for (qsizetype i = 0; i < m_mirrorOrder.size(); ++i) {
                const QString &account = m_mirrorOrder.at(i);
                const bool asked = std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const std::shared_ptr<Call> &c) {
                    return c->request.account == account;
                });
                if (!asked)
                    return takeMirror(i);
            }
        }
        if (!m_queue.isEmpty())
            return m_queue.takeFirst();
        if (!m_mirrorOrder.isEmpty())
            return takeMirror(0);
        if (!m_background.isEmpty())
            return m_background.takeFirst();
        return nullptr;
    }

    // Gives the backend its next call when it has none. Runs on the caller's thread; a backend
    // that answers at once answers inside it, and the loop goes on.
    void pump(QMutexLocker<QMutex> &lock) {
        ensureQuitRoutine();
        if (m_pumping || m_dismissed || m_noService)
            return;
        m_pumping = true;
        while (!m_inFlight && !m_dismissed && !m_noService) {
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
                askWaiting(next->serial);
        }
        m_pumping = false;
    }

    // Whether the call in flight waits on the user: the backend says so once it knows.
    void askWaiting(quint64 serial) {
        KeychainEvents *e = events();
        QMetaObject::invokeMethod(e, [serial] { instance().checkWaiting(serial); }, Qt::QueuedConnection);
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
        if (locked && m_inFlight && m_inFlight->serial == serial)
            setWaiting(true);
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

    // Called with the mutex held: no Secret Service answers, so nothing is kept for the rest of
    // the backend's life. What waits is answered so now; the callers' outcomes go out after the
    // mutex is released.
    QList<std::pair<Waiter, KeychainBackend::Result>> giveUpKeeping() {
        QList<std::pair<Waiter, KeychainBackend::Result>> outcomes;
        m_noService = true;
        for (const std::shared_ptr<Call> &call : std::exchange(m_queue, {}) + std::exchange(m_background, {})) {
            for (const Waiter &w : std::exchange(call->waiters, {}))
                outcomes.append({w, noServiceResult()});
            if (call->announce)
                announce(call->request.account);
        }
        for (const QList<Waiter> &writers : std::exchange(m_mirrorWaiters, {})) {
            for (const Waiter &w : writers)
                outcomes.append({w, noServiceResult()});
        }
        m_mirrors.clear();
        m_mirrorOrder.clear();
        m_reads.clear();
        m_known.clear();
        m_failed.clear();
        m_retrying.clear();
        return outcomes;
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
            QList<Waiter> superseded;
            // Back to the head of its line, to go out once the keyring is unlocked by other means.
            if (!call->isMirror) {
                call->state = Call::Queued;
                (call->background ? m_background : m_queue).prepend(call);
            } else if (changeQueued(account)) {
                // A set() or remove() of the account asked while this copy was out is newer:
                // the copy yields to it, as a queued one does.
                superseded = std::exchange(call->waiters, {});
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
            lock.unlock();
            for (const Waiter &w : superseded)
                w.deliver({});
            return;
        }
        call->result = result;
        call->state = Call::Done;
        setWaiting(false);
        if (m_reads.value(account) == call)
            m_reads.remove(account);
        QList<std::pair<Waiter, KeychainBackend::Result>> outcomes;
        for (const Waiter &w : std::exchange(call->waiters, {}))
            outcomes.append({w, result});
        if (result.noService && !m_noService)
            outcomes += giveUpKeeping();
        remember(*call);
        // From the event loop, in the order of the answers: a listener may ask again, which
        // must not happen inside a backend's answer.
        if (call->announce)
            announce(account);
        pump(lock);
        tellFlushed();
        lock.unlock();
        for (const auto &[w, r] : outcomes)
            w.deliver(r);
    }

    // Called with the mutex held. Only a read's answer is kept, and only when the keyring gave
    // one: a failure says nothing of the item. After a change, the next look asks the keyring.
    void remember(const Call &call) {
        const QString &account = call.request.account;
        if (call.request.op != Op::Read) {
            m_known.remove(account);
            return;
        }
        if (!call.result.ok) {
            if (!call.result.noService) {
                m_failed[account].start();
                m_known.remove(account);
            }
            return;
        }
        m_failed.remove(account);
        if (m_backend->answersAtOnce())
            return;  // every look asks it anyway
        if (m_reads.contains(account) || m_mirrors.contains(account))
            return;  // a newer request of the account is under way
        for (const std::shared_ptr<Call> &queued : m_queue) {
            if (queued->request.op != Op::Read && queued->request.account == account)
                return;  // a change asked after this read: its answer is stale already
        }
        Known known;
        known.value = call.result.value;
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

void readBytes(const QString &account, QObject *context, ReadDone done) {
    Engine::instance().read(account, context, readAnswer(std::move(done)));
}

void readItem(const QString &account, QObject *context, std::function<void(const Item &)> done) {
    Engine::instance().read(account, context, [done = std::move(done)](const KeychainBackend::Result &r) {
        done(Item{r.ok ? r.value : std::nullopt, !r.ok && !r.noService, r.noService});
    });
}

ItemNow itemNow(const QString &account) { return Engine::instance().itemNow(account); }

std::optional<QByteArray> bytesNow(const QString &account) { return itemNow(account).value; }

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

