#include "platform/Keychain.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <mutex>

// Every request goes to the backend one at a time, in the order asked, callers' own requests
// ahead of queued store copies. Callers wait for their answer on a condition, never in a nested
// event loop; QtKeychain's jobs run on a thread of the keychain's own, whose event loop carries
// libsecret's answers. A job is never deleted or cancelled before it finishes: a prompt the
// keyring shows stays its to close.

namespace platform {

void keepRunningWhenSessionBusCloses();  // SessionBus.cpp

namespace {

// How long a read waits for its answer from when it was asked for (a read started ahead at
// launch has mostly had it by the time its get() comes). An unlocked keyring answers in a few
// milliseconds; one that has not answered by then is taken to wait on the user.
constexpr int readWaitMs = 500;
// set() and remove(): a caller asked for a change and should learn whether it was made.
constexpr int writeWaitMs = 3000;
// flush() at quit.
constexpr int flushWaitMs = 10000;

using Op = KeychainBackend::Op;

// The Secret Service through QtKeychain, on a thread of its own.
class QtKeychainBackend final : public KeychainBackend {
public:
    void start(const Request &request, Done done) override {
        std::call_once(m_once, [this] {
            m_thread = new QThread;
            m_thread->setObjectName(QStringLiteral("keychain"));
            m_context = new QObject;
            m_context->moveToThread(m_thread);
            m_thread->start();
            // Before the first job, so libsecret finds the session connection already set.
            QMetaObject::invokeMethod(m_context, [] { keepRunningWhenSessionBusCloses(); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(m_context, [request, done = std::move(done)] { run(request, done); },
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
            done(resultOf(op, j));
        });
        job->start();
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
            r.ok = op == Op::Read;  // absent; a write or a delete that finds nothing has failed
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

struct Call {
    KeychainBackend::Request request;
    bool isMirror = false;
    enum State { Queued, Running, Done } state = Queued;
    KeychainBackend::Result result;
    QDeadlineTimer readBy;        // reads: how long a get() waits for it
    bool announce = false;        // a get() did not wait for it: say when it answers
    std::function<void(const std::optional<QByteArray> &)> onRead;  // prefetch's listener
};

class Engine {
public:
    static Engine &instance() {
        static Engine *engine = new Engine;  // lives as long as the process
        return *engine;
    }

    std::optional<QByteArray> get(const QString &account) {
        QMutexLocker lock(&m_mutex);
        // What was last mirrored, even if it is not in the keyring yet.
        if (const auto it = m_mirrors.constFind(account); it != m_mirrors.constEnd())
            return it.value();
        std::shared_ptr<Call> call = m_prefetched.take(account);
        if (!call)
            call = enqueue({Op::Read, account, {}}, lock);
        if (!waitFor(call, call->readBy, lock)) {
            // Waiting on the user: the read goes on, and says when it has answered.
            m_stalled = true;
            call->announce = true;
            m_prefetched.insert(account, call);
            return std::nullopt;
        }
        return call->result.ok ? call->result.value : std::nullopt;
    }

    void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
        QMutexLocker lock(&m_mutex);
        if (m_backend->answersAtOnce())
            return;  // a fake: nothing to win, and its items may change before the get()
        auto call = std::make_shared<Call>();
        call->request = {Op::Read, account, {}};
        call->onRead = std::move(onRead);
        call->readBy = QDeadlineTimer(readWaitMs);
        m_queue.append(call);
        m_prefetched.insert(account, call);
        pump(lock);
    }

    bool change(Op op, const QString &account, const QByteArray &data) {
        QMutexLocker lock(&m_mutex);
        // A direct change supersedes a copy still waiting for the same account, and makes a
        // read started ahead of it stale.
        if (m_mirrors.remove(account))
            m_mirrorOrder.removeAll(account);
        m_prefetched.remove(account);
        const auto call = enqueue({op, account, data}, lock);
        if (waitFor(call, QDeadlineTimer(writeWaitMs), lock))
            return call->result.ok;
        m_stalled = true;
        qCWarning(lcKeychain, "Keychain: the keyring has not answered yet; the change is made once it does");
        return false;
    }

    void mirror(const QByteArray &data, const QString &account) {
        QMutexLocker lock(&m_mutex);
        if (m_keepCopy.contains(account))
            return;
        if (!m_mirrors.contains(account))
            m_mirrorOrder.append(account);
        m_mirrors.insert(account, data);
        m_prefetched.remove(account);
        pump(lock);
    }

    void flush() {
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer deadline(flushWaitMs);
        // While the keychain waits on the user, nothing would be written: the files are the
        // primary copies, and quitting should not wait for a prompt.
        while (!m_stalled && (m_inFlight || !m_queue.isEmpty() || hasMirrorToWrite())) {
            if (!m_changed.wait(&m_mutex, deadline))
                break;
        }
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
        m_prefetched.clear();
        m_awaitingRead.clear();
        m_keepCopy.clear();
        m_inFlight.reset();  // an answer still to come from the last backend is ignored
        m_stalled = false;
        m_changed.wakeAll();
    }

    void stop() {
        flush();
        m_real->stop();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;  // a call answered
    std::shared_ptr<QtKeychainBackend> m_real = std::make_shared<QtKeychainBackend>();
    std::shared_ptr<KeychainBackend> m_backend = m_real;
    QList<std::shared_ptr<Call>> m_queue;
    QStringList m_mirrorOrder;
    QHash<QString, QByteArray> m_mirrors;
    QHash<QString, std::shared_ptr<Call>> m_prefetched;  // reads started ahead, taken by get()
    QSet<QString> m_awaitingRead;  // accounts a get() could not read yet: their copies wait
    QSet<QString> m_keepCopy;      // copies found only after their get(): never written over
    std::shared_ptr<Call> m_inFlight;
    bool m_pumping = false;
    bool m_stalled = false;  // a call was not answered in time; cleared by the next answer
    std::once_flag m_eventsOnce;
    KeychainEvents *m_events = nullptr;
    bool m_quitRoutine = false;

    std::shared_ptr<Call> enqueue(KeychainBackend::Request request, QMutexLocker<QMutex> &lock) {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        call->readBy = QDeadlineTimer(readWaitMs);
        m_queue.append(call);
        pump(lock);
        return call;
    }

    // Whether `call` answered by `deadline`; no wait at all while the keychain waits on the
    // user, nor for a backend that answers at once.
    bool waitFor(const std::shared_ptr<Call> &call, QDeadlineTimer deadline, QMutexLocker<QMutex> &) {
        if (m_stalled || m_backend->answersAtOnce())
            deadline = QDeadlineTimer(0);
        while (call->state != Call::Done) {
            if (!m_changed.wait(&m_mutex, deadline))
                break;
        }
        if (call->state != Call::Done && call->request.op == Op::Read)
            m_awaitingRead.insert(call->request.account);
        return call->state == Call::Done;
    }

    bool hasMirrorToWrite() const {
        for (const QString &account : m_mirrorOrder) {
            if (!m_awaitingRead.contains(account))
                return true;
        }
        return false;
    }

    std::shared_ptr<Call> takeNext() {
        if (!m_queue.isEmpty())
            return m_queue.takeFirst();
        for (qsizetype i = 0; i < m_mirrorOrder.size(); ++i) {
            const QString account = m_mirrorOrder[i];
            if (m_awaitingRead.contains(account))
                continue;  // held until the read of the copy there answers
            m_mirrorOrder.removeAt(i);
            auto call = std::make_shared<Call>();
            call->request = {Op::Write, account, m_mirrors.take(account)};
            call->isMirror = true;
            return call;
        }
        return nullptr;
    }

    // Gives the backend its next call when it has none. Runs on the caller's thread; a backend
    // that answers at once answers inside it, and the loop goes on.
    void pump(QMutexLocker<QMutex> &lock) {
        ensureQuitRoutine();
        if (m_pumping)
            return;
        m_pumping = true;
        while (!m_inFlight) {
            std::shared_ptr<Call> next = takeNext();
            if (!next)
                break;
            next->state = Call::Running;
            m_inFlight = next;
            const std::shared_ptr<KeychainBackend> backend = m_backend;
            lock.unlock();
            backend->start(next->request, [this, next](const KeychainBackend::Result &r) { finish(next, r); });
            lock.relock();
        }
        m_pumping = false;
    }

    void finish(const std::shared_ptr<Call> &call, const KeychainBackend::Result &result) {
        // The prefetch's listener hears it first (an absent answer too, not a failure).
        if (call->onRead && result.ok)
            call->onRead(result.value);
        QMutexLocker lock(&m_mutex);
        if (m_inFlight != call)
            return;  // from a backend since replaced
        m_inFlight.reset();
        call->result = result;
        call->state = Call::Done;
        m_stalled = false;
        const QString account = call->request.account;
        const bool announce = call->announce;
        if (announce) {
            m_awaitingRead.remove(account);
            // The copy nobody could read at its time is kept: a store that started without it
            // must not replace it with what it has now.
            if (result.ok && result.value) {
                m_keepCopy.insert(account);
                if (m_mirrors.remove(account))
                    m_mirrorOrder.removeAll(account);
            }
        }
        m_changed.wakeAll();
        // From the event loop, in the order of the answers: a listener may call get() again,
        // which must not happen inside a backend's answer.
        if (announce) {
            KeychainEvents *e = events();
            QMetaObject::invokeMethod(e, [e, account] { emit e->answered(account); }, Qt::QueuedConnection);
        }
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

std::optional<QByteArray> get(const QString &account) { return Engine::instance().get(account); }

void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
    Engine::instance().prefetch(account, std::move(onRead));
}

bool set(const QByteArray &data, const QString &account) {
    return Engine::instance().change(Op::Write, account, data);
}

bool remove(const QString &account) { return Engine::instance().change(Op::Remove, account, {}); }

void mirror(const QByteArray &data, const QString &account) { Engine::instance().mirror(data, account); }

void flush() { Engine::instance().flush(); }

KeychainEvents *events() { return Engine::instance().events(); }

void setBackend(std::shared_ptr<KeychainBackend> backend) { Engine::instance().setBackend(std::move(backend)); }

}  // namespace Keychain
}  // namespace platform
