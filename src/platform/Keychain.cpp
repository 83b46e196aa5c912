#include "platform/Keychain.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <mutex>

// The real keychain is the Secret Service (org.freedesktop.secrets), spoken to over QtDBus,
// which the app loads anyway: a client library for it would bring GLib, GIO and their
// dependencies into the process before the first frame, about 5 MB.
//
// Items are the ones QtKeychain 0.13's libsecret back end writes (what the app used before), so
// that either reads what the other wrote: in the default collection, labelled "Brimlow", with
// the attributes user=<account>, server=Brimlow, type=base64 and the schema name libsecret adds
// (xdg:schema=org.qt.keychain), the secret being the bytes in Base64, as text/plain. A read
// also takes a type=plaintext item, whose secret is the bytes themselves (what
// `secret-tool store` writes), ahead of a base64 one, as QtKeychain does.
//
// Every request runs on one worker thread, one at a time, as blocking D-Bus calls bounded by
// the request's hard time-out; callers on any thread wait for the worker. The main thread
// never spins a nested event loop for the keychain. A service that does not answer in time
// (a call, or a prompt the user leaves open) is taken as unavailable for the rest of the
// process, so that no later call waits again.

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

// --- the Secret Service's D-Bus protocol, keychain thread only ---

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString defaultCollectionPath = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString noPrompt = QStringLiteral("/");

// The secret as the protocol carries it: (oayays).
struct SecretStruct {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &arg, const SecretStruct &s) {
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SecretStruct &s) {
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

using Attributes = QMap<QString, QString>;
using Paths = QList<QDBusObjectPath>;

}  // namespace
}  // namespace platform

Q_DECLARE_METATYPE(platform::SecretStruct)

namespace platform {
namespace {

// The session opened for the secrets uses the "plain" algorithm: the secret crosses the
// session bus as it is. That bus is a local socket that only this user (and root) may join or
// watch, and anything that could read it there could read this process's memory as well; an
// encrypted session would add nothing against that, so we take it only where the bus is local:
// every address given for it is a Unix socket. Anything else (a TCP bus) counts as no keychain.
bool busIsLocal() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return true;  // libdbus's own default, $XDG_RUNTIME_DIR/bus, or a bus it starts
    const QList<QByteArray> entries = address.split(';');
    for (const QByteArray &entry : entries) {
        if (!entry.isEmpty() && !entry.startsWith("unix:"))
            return false;
    }
    return true;
}

// Hears a prompt's Completed signal.
class PromptWaiter : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool dismissed = false;
    QEventLoop loop;

public slots:
    void completed(bool wasDismissed, const QDBusVariant &) {
        done = true;
        dismissed = wasDismissed;
        loop.quit();
    }
};

class SecretServiceClient {
public:
    struct Outcome {
        bool ok = false;
        std::optional<QByteArray> value;
    };

    SecretServiceClient() {
        qDBusRegisterMetaType<SecretStruct>();
        qDBusRegisterMetaType<Attributes>();
    }

    // Starts one request: every call and prompt of it ends by `timeoutMs` from now.
    void begin(int timeoutMs) { deadline = QDeadlineTimer(timeoutMs); }

    // Why the service is to be given up on, once it is; null while it answers.
    const char *gone() const { return goneWhy; }

    Outcome read(const QString &account) {
        // QtKeychain looks for a text item first, then a binary one.
        for (const QString &type : {QStringLiteral("plaintext"), QStringLiteral("base64")}) {
            const std::optional<std::pair<Paths, Paths>> found = search(attributes(account, type));
            if (!found)
                return {};
            QDBusObjectPath item;
            if (!found->first.isEmpty()) {
                item = found->first.first();
            } else if (!found->second.isEmpty()) {
                item = found->second.first();
                if (!unlock({item}))
                    return {};  // locked and left locked: absent
            } else {
                continue;
            }
            const std::optional<SecretStruct> secret = getSecret(item);
            if (!secret)
                return {};
            if (type == QLatin1String("plaintext"))
                return {true, secret->value.isNull() ? QByteArray("") : secret->value};
            return {true, QByteArray::fromBase64(secret->value)};
        }
        return {};  // absent
    }

    // Replaces the account's item whole: every item of it goes first (a text item would
    // otherwise be read ahead of the new one), then the new one is added.
    Outcome write(const QString &account, const QByteArray &data) {
        clear(account);
        if (goneWhy)
            return {};
        QVariantMap properties;
        properties.insert(itemInterface + QStringLiteral(".Label"), QLatin1String(Keychain::service));
        Attributes attrs = attributes(account, QStringLiteral("base64"));
        attrs.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
        properties.insert(itemInterface + QStringLiteral(".Attributes"), QVariant::fromValue(attrs));
        return {createItem(properties, data.toBase64()), std::nullopt};
    }

    Outcome remove(const QString &account) { return {clear(account), std::nullopt}; }

private:
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDeadlineTimer deadline;
    QDBusObjectPath session;
    const char *goneWhy = nullptr;

    static Attributes attributes(const QString &account, const QString &type) {
        Attributes attrs{{QStringLiteral("user"), account}, {QStringLiteral("server"), QLatin1String(Keychain::service)}};
        if (!type.isEmpty())
            attrs.insert(QStringLiteral("type"), type);
        return attrs;
    }

    // One blocking call within the request's time; a service that stops answering is gone.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args) {
        const qint64 left = deadline.remainingTime();
        if (goneWhy || left <= 0) {
            if (!goneWhy)
                goneWhy = "the Secret Service did not answer in time";
            return QDBusMessage::createError(QDBusError::Timeout, {});
        }
        QDBusMessage m = QDBusMessage::createMethodCall(secretsName, path, interface, method);
        m.setArguments(args);
        const QDBusMessage reply = bus.call(m, QDBus::Block, int(left));
        if (reply.type() == QDBusMessage::ErrorMessage) {
            switch (QDBusError(reply).type()) {
            case QDBusError::NoReply:
            case QDBusError::Timeout:
            case QDBusError::TimedOut:
                goneWhy = "the Secret Service did not answer in time";
                break;
            case QDBusError::ServiceUnknown:
            case QDBusError::NoServer:
            case QDBusError::Disconnected:
                goneWhy = "the Secret Service went away";
                break;
            default:
                // Only the error's name: its message may quote what was sent.
                qCDebug(lcKeychain, "Keychain: %s.%s failed: %s", qPrintable(interface), qPrintable(method),
                        qPrintable(reply.errorName()));
                break;
            }
        } else if (reply.type() != QDBusMessage::ReplyMessage) {
            goneWhy = "the Secret Service did not answer in time";
        }
        return reply;
    }

    static bool failed(const QDBusMessage &reply) { return reply.type() != QDBusMessage::ReplyMessage; }

    template <typename T>
    static T arg(const QDBusMessage &reply, int i) {
        return qdbus_cast<T>(reply.arguments().value(i));
    }

    bool openSession() {
        if (!session.path().isEmpty())
            return true;
        const QDBusMessage reply = call(servicePath, serviceInterface, QStringLiteral("OpenSession"),
                                        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (failed(reply))
            return false;
        session = arg<QDBusObjectPath>(reply, 1);
        return !session.path().isEmpty();
    }

    // Items matching `attrs` in every collection: (unlocked, locked).
    std::optional<std::pair<Paths, Paths>> search(const Attributes &attrs) {
        const QDBusMessage reply =
            call(servicePath, serviceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attrs)});
        if (failed(reply))
            return std::nullopt;
        return std::pair{arg<Paths>(reply, 0), arg<Paths>(reply, 1)};
    }

    // Shows the service's prompt and waits for the user within the request's time. A prompt
    // still open then is dismissed, and the service given up on (it would ask again at once).
    bool prompt(const QDBusObjectPath &path) {
        if (path.path() == noPrompt || path.path().isEmpty())
            return true;
        PromptWaiter waiter;
        if (!bus.connect(secretsName, path.path(), promptInterface, QStringLiteral("Completed"), &waiter,
                         SLOT(completed(bool, QDBusVariant))))
            return false;
        const auto disconnect = qScopeGuard([&] {
            bus.disconnect(secretsName, path.path(), promptInterface, QStringLiteral("Completed"), &waiter,
                           SLOT(completed(bool, QDBusVariant)));
        });
        if (failed(call(path.path(), promptInterface, QStringLiteral("Prompt"), {QString()})))
            return false;
        const qint64 left = deadline.remainingTime();
        if (!waiter.done && left > 0) {
            QTimer::singleShot(int(left), &waiter.loop, &QEventLoop::quit);
            waiter.loop.exec();
        }
        if (!waiter.done) {
            QDBusMessage dismiss = QDBusMessage::createMethodCall(secretsName, path.path(), promptInterface,
                                                                  QStringLiteral("Dismiss"));
            bus.call(dismiss, QDBus::NoBlock);
            goneWhy = "the Secret Service's prompt was not answered in time";
            return false;
        }
        return !waiter.dismissed;
    }

    bool unlock(const Paths &objects) {
        const QDBusMessage reply =
            call(servicePath, serviceInterface, QStringLiteral("Unlock"), {QVariant::fromValue(objects)});
        if (failed(reply))
            return false;
        return prompt(arg<QDBusObjectPath>(reply, 1));
    }

    std::optional<SecretStruct> getSecret(const QDBusObjectPath &item) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!openSession())
                return std::nullopt;
            const QDBusMessage reply =
                call(item.path(), itemInterface, QStringLiteral("GetSecret"), {QVariant::fromValue(session)});
            if (!failed(reply))
                return arg<SecretStruct>(reply, 0);
            if (reply.errorName() != QLatin1String("org.freedesktop.Secret.Error.NoSession"))
                return std::nullopt;
            session = {};  // the service forgot it: open another once
        }
        return std::nullopt;
    }

    // Deletes every item of the account, unlocking those in a locked collection first (a
    // remove that left one behind would not be a remove).
    bool clear(const QString &account) {
        const std::optional<std::pair<Paths, Paths>> found = search(attributes(account, {}));
        if (!found)
            return false;
        if (!found->second.isEmpty() && !unlock(found->second))
            return false;
        bool ok = true;
        for (const Paths &items : {found->first, found->second}) {
            for (const QDBusObjectPath &item : items) {
                const QDBusMessage reply = call(item.path(), itemInterface, QStringLiteral("Delete"), {});
                ok = ok && !failed(reply) && prompt(arg<QDBusObjectPath>(reply, 0));
            }
        }
        return ok;
    }

    // Adds the item to the default collection, making that collection when there is none and
    // unlocking it when it is locked, as libsecret does.
    bool createItem(const QVariantMap &properties, const QByteArray &secret) {
        bool created = false, unlocked = false, reopened = false;
        for (;;) {
            if (!openSession())
                return false;
            const SecretStruct value{session, {}, secret, QStringLiteral("text/plain")};
            const QDBusMessage reply = call(defaultCollectionPath, collectionInterface, QStringLiteral("CreateItem"),
                                            {properties, QVariant::fromValue(value), true});
            if (!failed(reply))
                return prompt(arg<QDBusObjectPath>(reply, 1));
            if (goneWhy)
                return false;
            const QString error = reply.errorName();
            if (!created
                && (error == QLatin1String("org.freedesktop.Secret.Error.NoSuchObject")
                    || error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
                    || error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))) {
                created = true;
                QVariantMap collection{{collectionInterface + QStringLiteral(".Label"), QStringLiteral("Default keyring")}};
                const QDBusMessage made = call(servicePath, serviceInterface, QStringLiteral("CreateCollection"),
                                               {collection, QStringLiteral("default")});
                if (failed(made) || !prompt(arg<QDBusObjectPath>(made, 1)))
                    return false;
            } else if (!unlocked && error == QLatin1String("org.freedesktop.Secret.Error.IsLocked")) {
                unlocked = true;
                if (!unlock({QDBusObjectPath(defaultCollectionPath)}))
                    return false;
            } else if (!reopened && error == QLatin1String("org.freedesktop.Secret.Error.NoSession")) {
                reopened = true;
                session = {};  // the service forgot it: open another once
            } else {
                return false;
            }
        }
    }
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

    // Runs what is queued, requests first, then mirrors, until nothing is left. A prompt's wait
    // spins this thread's event loop, where a queued pump() may start: `busy` keeps it out.
    void pump() {
        QMutexLocker lock(&mutex);
        if (busy)
            return;
        if (availability == Unknown) {
            lock.unlock();
            const char *missing = !busIsLocal() ? "the session bus is not a local socket, so no secret is sent over it"
                                  : !serviceReachable() ? "no Secret Service on the session bus"
                                                        : nullptr;
            if (missing)
                markUnavailable(missing);
            lock.relock();
            if (!missing && availability == Unknown)
                availability = Available;
        }
        for (;;) {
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
            std::shared_ptr<Call> call;
            while (!calls.isEmpty() && !call) {
                call = calls.takeFirst();
                QMutexLocker callLock(&call->mutex);
                if (call->abandoned)
                    call.reset();
            }
            if (call) {
                busy = true;
                lock.unlock();
                auto [ok, result] = run(call->kind, call->account, call->data);
                complete(call, ok, std::move(result));
            } else if (!mirrorOrder.isEmpty()) {
                const QString account = mirrorOrder.takeFirst();
                const QByteArray data = mirrors.take(account);
                busy = true;
                lock.unlock();
                run(Kind::Write, account, data);
            } else {
                idle.wakeAll();
                return;
            }
            lock.relock();
            busy = false;
            idle.wakeAll();
        }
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

    std::pair<bool, std::optional<QByteArray>> run(Kind kind, const QString &account, const QByteArray &data) {
        if (!client)
            client = std::make_unique<SecretServiceClient>();
        SecretServiceClient::Outcome outcome;
        client->begin(operationTimeoutMs);
        switch (kind) {
        case Kind::Read:
            outcome = client->read(account);
            break;
        case Kind::Write:
            outcome = client->write(account, data);
            break;
        case Kind::Remove:
            outcome = client->remove(account);
            break;
        }
        if (client->gone())
            markUnavailable(client->gone());
        return {outcome.ok, std::move(outcome.value)};
    }

    std::unique_ptr<SecretServiceClient> client;  // keychain thread only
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

#include "Keychain.moc"
