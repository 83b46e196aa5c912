#include "platform/Keychain.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <mutex>

// The real keychain is the Secret Service through QtKeychain. QtKeychain runs one job at a
// time through a process-wide executor that lives in the thread of the first job, and its
// jobs need that thread's event loop (D-Bus replies arrive there). So every job runs on one
// worker thread with its own event loop, and callers on any thread wait for the worker with
// a hard time-out. The main thread never spins a nested event loop for the keychain.
//
// A job that does not answer cannot be cancelled safely (its callback would touch a deleted
// job), so it is left to finish on its own; since it blocks the executor for good, the
// service is then taken as unavailable for the rest of the process.

namespace platform {

std::optional<QByteArray> InMemoryKeychain::get(const QString &account) {
    if (failReads)
        return std::nullopt;
    const auto it = items.constFind(account);
    if (it == items.constEnd())
        return std::nullopt;
    return it.value();
}

bool InMemoryKeychain::set(const QByteArray &data, const QString &account) {
    // Like the real one: the old item is deleted first, and a failed add does not bring it back.
    items.remove(account);
    if (failWrites)
        return false;
    items.insert(account, data.isNull() ? QByteArray("") : data);
    return true;
}

bool InMemoryKeychain::remove(const QString &account) {
    if (failWrites)
        return false;
    items.remove(account);
    return true;
}

namespace {

constexpr int operationTimeoutMs = 3000;
constexpr int flushTimeoutMs = 10000;

enum class Kind { Read, Write, Remove };

// One synchronous request, shared by the waiting caller and the worker.
struct Call {
    Kind kind = Kind::Read;
    QString account;
    QByteArray data;

    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    bool abandoned = false;  // the caller gave up waiting: do not start it any more
    bool ok = false;
    std::optional<QByteArray> result;
    std::function<void(const std::optional<QByteArray> &)> onRead;  // worker thread, prefetches
};

class SecretServiceKeychain {
public:
    static SecretServiceKeychain &instance() {
        static SecretServiceKeychain *keychain = new SecretServiceKeychain;  // lives as long as the process
        return *keychain;
    }

    std::optional<QByteArray> get(const QString &account) {
        std::shared_ptr<Call> early;
        {
            QMutexLocker lock(&mutex);
            // Read what was last mirrored even if it is not in the keyring yet.
            const auto it = mirrors.constFind(account);
            if (it != mirrors.constEnd())
                return it.value();
            early = prefetched.take(account);
        }
        auto call = early ? wait(early) : submit(Kind::Read, account, {});
        return call ? call->result : std::nullopt;
    }

    void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
        auto call = enqueue(Kind::Read, account, {}, std::move(onRead));
        if (!call)
            return;
        QMutexLocker lock(&mutex);
        prefetched.insert(account, call);
    }

    bool set(const QByteArray &data, const QString &account) {
        auto call = submit(Kind::Write, account, data);
        return call && call->ok;
    }

    bool remove(const QString &account) {
        auto call = submit(Kind::Remove, account, {});
        return call && call->ok;
    }

    void mirror(const QByteArray &data, const QString &account) {
        {
            QMutexLocker lock(&mutex);
            if (availability == Unavailable)
                return;
            if (!mirrors.contains(account))
                mirrorOrder.append(account);
            mirrors.insert(account, data);
            prefetched.remove(account);
        }
        schedulePump();
    }

    void flush() {
        if (!started.load())
            return;
        schedulePump();
        QMutexLocker lock(&mutex);
        QDeadlineTimer deadline(flushTimeoutMs);
        while ((busy || !mirrorOrder.isEmpty() || !calls.isEmpty()) && availability != Unavailable) {
            if (!idle.wait(&mutex, deadline))
                break;
        }
    }

private:
    enum Availability { Unknown, Available, Unavailable };

    QMutex mutex;  // guards everything below that the caller threads touch
    QWaitCondition idle;
    QList<std::shared_ptr<Call>> calls;
    QHash<QString, std::shared_ptr<Call>> prefetched;  // reads started ahead, taken by get()
    QStringList mirrorOrder;
    QHash<QString, QByteArray> mirrors;
    bool busy = false;
    int availability = Unknown;
    bool warned = false;

    std::once_flag threadOnce;
    std::atomic<bool> started{false};
    QThread *thread = nullptr;
    QObject *context = nullptr;  // lives in `thread`

    SecretServiceKeychain() = default;

    void ensureThread() {
        std::call_once(threadOnce, [this] {
            thread = new QThread;
            thread->setObjectName(QStringLiteral("keychain"));
            context = new QObject;
            context->moveToThread(thread);
            thread->start();
            started.store(true);
            qAddPostRoutine([] {
                SecretServiceKeychain &k = instance();
                k.flush();
                {
                    // Nothing would answer calls from now on: fail them at once.
                    QMutexLocker lock(&k.mutex);
                    k.availability = Unavailable;
                }
                k.thread->quit();
                k.thread->wait(2000);
            });
        });
    }

    void schedulePump() {
        ensureThread();
        QMetaObject::invokeMethod(context, [this] { pump(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Call> submit(Kind kind, const QString &account, const QByteArray &data) {
        auto call = enqueue(kind, account, data);
        return call ? wait(call) : nullptr;
    }

    // Queues a request for the worker; null when refused.
    std::shared_ptr<Call> enqueue(Kind kind, const QString &account, const QByteArray &data,
                                  std::function<void(const std::optional<QByteArray> &)> onRead = {}) {
        ensureThread();
        if (QThread::currentThread() == thread) {
            qCWarning(lcKeychain, "Keychain: synchronous call on the keychain's own thread refused");
            return nullptr;
        }
        auto call = std::make_shared<Call>();
        call->kind = kind;
        call->account = account;
        call->data = data;
        call->onRead = std::move(onRead);
        {
            QMutexLocker lock(&mutex);
            if (availability == Unavailable)
                return nullptr;
            // A direct write or delete supersedes a mirror still waiting for the same account,
            // and makes a read started ahead of it stale.
            if (kind != Kind::Read) {
                if (mirrors.remove(account))
                    mirrorOrder.removeAll(account);
                prefetched.remove(account);
            }
            calls.append(call);
        }
        schedulePump();
        return call;
    }

    // The request once the worker has done it; null on time-out.
    std::shared_ptr<Call> wait(const std::shared_ptr<Call> &call) {
        // The worker enforces the time-out of the job itself; the extra second covers a job
        // queued behind one that is still running.
        QDeadlineTimer deadline(operationTimeoutMs + 1000);
        QMutexLocker lock(&call->mutex);
        while (!call->done) {
            if (!call->finished.wait(&call->mutex, deadline)) {
                call->abandoned = true;
                return nullptr;
            }
        }
        return call;
    }

    // --- worker thread from here on ---

    void markUnavailable(const char *why) {
        QMutexLocker lock(&mutex);
        availability = Unavailable;
        if (!warned) {
            warned = true;
            qCWarning(lcKeychain, "Keychain: %s; carrying on without it", why);
        }
    }

    // Whether anything provides the Secret Service on the session bus, asked once with short
    // time-outs so that a missing bus or provider costs no more than a moment.
    bool serviceReachable() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QString name = QStringLiteral("org.freedesktop.secrets");
        auto ask = [&bus](const QString &method, const QVariantList &args) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), method);
            m.setArguments(args);
            return bus.call(m, QDBus::Block, 1000);
        };
        const QDBusMessage owner = ask(QStringLiteral("NameHasOwner"), {name});
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty()
            && owner.arguments().first().toBool())
            return true;
        const QDBusMessage activatable = ask(QStringLiteral("ListActivatableNames"), {});
        return activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty()
            && activatable.arguments().first().toStringList().contains(name);
    }

    void pump() {
        QMutexLocker lock(&mutex);
        if (busy)
            return;
        if (availability == Unknown) {
            lock.unlock();
            const bool reachable = serviceReachable();
            if (!reachable)
                markUnavailable("no Secret Service on the session bus");
            lock.relock();
            if (reachable && availability == Unknown)
                availability = Available;
        }
        if (availability == Unavailable) {
            const QList<std::shared_ptr<Call>> failed = std::exchange(calls, {});
            mirrors.clear();
            mirrorOrder.clear();
            idle.wakeAll();
            lock.unlock();
            for (const auto &call : failed)
                complete(call, false, std::nullopt);
            return;
        }
        while (!calls.isEmpty()) {
            std::shared_ptr<Call> call = calls.takeFirst();
            {
                QMutexLocker callLock(&call->mutex);
                if (call->abandoned)
                    continue;
            }
            busy = true;
            lock.unlock();
            run(call->kind, call->account, call->data, [this, call](bool ok, std::optional<QByteArray> result) {
                complete(call, ok, std::move(result));
                finishOperation();
            });
            return;
        }
        if (!mirrorOrder.isEmpty()) {
            const QString account = mirrorOrder.takeFirst();
            const QByteArray data = mirrors.take(account);
            busy = true;
            lock.unlock();
            run(Kind::Write, account, data, [this](bool, std::optional<QByteArray>) { finishOperation(); });
            return;
        }
        idle.wakeAll();
    }

    void finishOperation() {
        {
            QMutexLocker lock(&mutex);
            busy = false;
            idle.wakeAll();
        }
        pump();
    }

    static void complete(const std::shared_ptr<Call> &call, bool ok, std::optional<QByteArray> result) {
        if (call->onRead && ok)
            call->onRead(result);
        QMutexLocker lock(&call->mutex);
        call->ok = ok;
        call->result = std::move(result);
        call->done = true;
        call->finished.wakeAll();
    }

    using Done = std::function<void(bool ok, std::optional<QByteArray> result)>;

    template <typename Job>
    Job *makeJob(const QString &account) {
        auto *job = new Job(QLatin1String(Keychain::service));
        job->setKey(account);
        job->setInsecureFallback(false);  // never the plain-text store
        job->setAutoDelete(true);         // deletes itself once finished, however late
        return job;
    }

    void run(Kind kind, const QString &account, const QByteArray &data, Done done) {
        auto over = std::make_shared<bool>(false);
        auto finish = [over, done](bool ok, std::optional<QByteArray> result) {
            if (*over)
                return;
            *over = true;
            done(ok, std::move(result));
        };
        QTimer::singleShot(operationTimeoutMs, context, [this, over, finish] {
            if (*over)
                return;
            markUnavailable("the Secret Service did not answer in time");
            finish(false, std::nullopt);
        });
        auto failedForGood = [this](QKeychain::Error error) {
            if (error == QKeychain::NoBackendAvailable)
                markUnavailable("no keychain backend is available");
        };

        switch (kind) {
        case Kind::Read: {
            auto *job = makeJob<QKeychain::ReadPasswordJob>(account);
            QObject::connect(job, &QKeychain::Job::finished, context, [finish, failedForGood](QKeychain::Job *j) {
                if (j->error() != QKeychain::NoError) {
                    failedForGood(j->error());
                    finish(false, std::nullopt);  // missing, locked or failed: all absent
                    return;
                }
                QByteArray bytes = static_cast<QKeychain::ReadPasswordJob *>(j)->binaryData();
                if (bytes.isNull())
                    bytes = QByteArray("");  // an empty item is present, not absent
                finish(true, std::move(bytes));
            });
            job->start();
            break;
        }
        case Kind::Remove: {
            auto *job = makeJob<QKeychain::DeletePasswordJob>(account);
            QObject::connect(job, &QKeychain::Job::finished, context, [finish, failedForGood](QKeychain::Job *j) {
                failedForGood(j->error());
                finish(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound, std::nullopt);
            });
            job->start();
            break;
        }
        case Kind::Write: {
            // Delete, then add: the item is always replaced whole. The delete's outcome does
            // not matter (a missing item is the normal case); the add's is the result.
            auto *del = makeJob<QKeychain::DeletePasswordJob>(account);
            QObject::connect(del, &QKeychain::Job::finished, context,
                             [this, finish, failedForGood, account, data, over](QKeychain::Job *j) {
                if (*over)
                    return;
                if (j->error() == QKeychain::NoBackendAvailable) {
                    failedForGood(j->error());
                    finish(false, std::nullopt);
                    return;
                }
                auto *write = makeJob<QKeychain::WritePasswordJob>(account);
                write->setBinaryData(data);
                QObject::connect(write, &QKeychain::Job::finished, context, [finish, failedForGood](QKeychain::Job *w) {
                    failedForGood(w->error());
                    finish(w->error() == QKeychain::NoError, std::nullopt);
                });
                write->start();
            });
            del->start();
            break;
        }
        }
    }
};

struct TestBackend {
    QMutex mutex;
    std::shared_ptr<KeychainBackend> backend;
};

TestBackend &testBackend() {
    static TestBackend t;
    return t;
}

std::shared_ptr<KeychainBackend> backendForTesting() {
    TestBackend &t = testBackend();
    QMutexLocker lock(&t.mutex);
    return t.backend;
}

}  // namespace

namespace Keychain {

std::optional<QByteArray> get(const QString &account) {
    if (auto b = backendForTesting())
        return b->get(account);
    return SecretServiceKeychain::instance().get(account);
}

bool set(const QByteArray &data, const QString &account) {
    if (auto b = backendForTesting())
        return b->set(data, account);
    return SecretServiceKeychain::instance().set(data, account);
}

bool remove(const QString &account) {
    if (auto b = backendForTesting())
        return b->remove(account);
    return SecretServiceKeychain::instance().remove(account);
}

void prefetch(const QString &account, std::function<void(const std::optional<QByteArray> &)> onRead) {
    if (backendForTesting())
        return;
    SecretServiceKeychain::instance().prefetch(account, std::move(onRead));
}

void mirror(const QByteArray &data, const QString &account) {
    if (auto b = backendForTesting()) {
        b->set(data, account);
        return;
    }
    SecretServiceKeychain::instance().mirror(data, account);
}

void flush() {
    if (backendForTesting())
        return;
    SecretServiceKeychain::instance().flush();
}

void setBackendForTesting(std::shared_ptr<KeychainBackend> backend) {
    TestBackend &t = testBackend();
    QMutexLocker lock(&t.mutex);
    t.backend = std::move(backend);
}

}  // namespace Keychain
}  // namespace platform
