#include "platform/desktop/UrlOpener.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "support/SocketDir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <atomic>
#include <csignal>
#include <cstdio>

using namespace platform;

namespace {

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QString uniqueAccount(const char *prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

qint64 msSince(const QElapsedTimer &t) { return t.elapsed(); }

// The keychain's answers, waited for with the event loop running (no call waits by itself).
template <typename T, typename Ask>
std::optional<T> answerOf(Ask ask, int timeoutMs = 20000) {
    auto got = std::make_shared<std::optional<T>>();
    ask([got](const T &v) { *got = v; });
    (void)QTest::qWaitFor([&] { return got->has_value(); }, timeoutMs);
    return *got;
}
std::optional<QByteArray> readWait(const QString &account) {
    return answerOf<std::optional<QByteArray>>([&](auto done) { Keychain::readBytes(account, QCoreApplication::instance(), done); })
        .value_or(std::nullopt);
}
bool setWait(const QByteArray &data, const QString &account) {
    return answerOf<bool>([&](auto done) { Keychain::set(data, account, QCoreApplication::instance(), done); }).value_or(false);
}
bool removeWait(const QString &account) {
    return answerOf<bool>([&](auto done) { Keychain::remove(account, QCoreApplication::instance(), done); }).value_or(false);
}

// The in-memory keychain, noting the requests it is given in order ("read a", "write b").
class RecordingKeychain : public InMemoryKeychain {
public:
    void start(const Request &request, Done done) override {
        const char *op = request.op == Op::Read ? "read " : request.op == Op::Write ? "write " : "remove ";
        started << QLatin1String(op) + request.account;
        InMemoryKeychain::start(request, std::move(done));
    }
    QStringList started;
};

// --- child modes: each runs in a process of its own, on the bus its environment names ---

// "--no-service": there is no keyring, and every call says so at once: a look says no copy can
// exist (not a failure, which would leave the copy unknown), writes fail.
int childWithoutService(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    const std::optional<Keychain::Item> item = answerOf<Keychain::Item>(
        [&](auto done) { Keychain::readItem(u"backup.accounts"_qs, QCoreApplication::instance(), done); });
    if (!item || item->value || item->failed || !item->noKeyring)
        return 1;
    const Keychain::ItemNow now = Keychain::itemNow(u"backup.other"_qs);
    if (!now.known || !now.noKeyring || now.value || now.failed)
        return 2;
    if (readWait(u"session.v1"_qs))
        return 3;
    if (setWait("x", u"session.v1"_qs))
        return 4;
    if (removeWait(u"session.v1"_qs))
        return 5;
    printf("%lld\n", msSince(timer));
    return 0;
}

// "--strings": a Secret Service that answers every call with one string.
class Strings : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        bus.send(m.createReply(QVariant(u"ok"_qs)));
        return true;
    }
};

// Serves `object` at every path under the bus names given, saying "ready" once it does, until
// the process is ended. A name another test's twin holds on a shared bus is queued for: that one
// answers alike meanwhile.
int serveOnBus(QDBusVirtualObject &object, const QStringList &names) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(u"/"_qs, &object, QDBusConnection::SubPath) || !bus.interface())
        return 1;
    for (const QString &name : names) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus.interface()->registerService(name, QDBusConnectionInterface::QueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
            return 1;
    }
    printf("ready\n");
    fflush(stdout);
    return QCoreApplication::exec();
}

int childStrings(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Strings service;
    return serveOnBus(service, {u"org.freedesktop.secrets"_qs});
}

// "--prompter <ms> <password> [dismiss-first]": plays the user at the keyring's password prompt,
// with gcr's own mock prompter (the keyring's prompter library ships it): it types `password`
// `ms` after the prompt opens. Prints the bus name the keyring is to use. With dismiss-first,
// the user first dismisses the prompt (and "dismissed" is printed then) and types the password
// only at a prompt raised after a line on standard input ("expecting" says it waits for one).
int childPrompter(int argc, char **argv) {
    QLibrary gcr(u"gcr-base-3"_qs, 1);
    using Start = const char *(*)();
    using Delay = void (*)(unsigned);
    using Expect = void (*)(const char *, const char *, ...);
    using Cancel = void (*)();
    using Expecting = int (*)();
    auto start = reinterpret_cast<Start>(gcr.resolve("gcr_mock_prompter_start"));
    auto delay = reinterpret_cast<Delay>(gcr.resolve("gcr_mock_prompter_set_delay_msec"));
    auto expect = reinterpret_cast<Expect>(gcr.resolve("gcr_mock_prompter_expect_password_ok"));
    auto cancel = reinterpret_cast<Cancel>(gcr.resolve("gcr_mock_prompter_expect_password_cancel"));
    auto expecting = reinterpret_cast<Expecting>(gcr.resolve("gcr_mock_prompter_is_expecting"));
    if (!start || !delay || !expect || !cancel || !expecting)
        return 1;
    const bool dismissFirst = argc > 4 && qstrcmp(argv[4], "dismiss-first") == 0;
    const char *name = start();
    delay(unsigned(atoi(argv[2])));
    if (dismissFirst)
        cancel();
    else
        expect(argv[3], nullptr);
    printf("%s\n", name);
    fflush(stdout);
    if (dismissFirst) {
        while (expecting())
            QThread::msleep(20);
        printf("dismissed\n");
        fflush(stdout);
        char line[16];
        if (!fgets(line, sizeof line, stdin))
            return 1;
        expect(argv[3], nullptr);
        printf("expecting\n");
        fflush(stdout);
    }
    for (;;)
        QThread::sleep(60);
}

// "--read-locked <account>": reads an account from a locked keyring. Prints how long itemNow()
// took (it answers that it does not know yet), when the keychain said it waits on the user, then,
// once the keychain says the read answered, what it got and when; then whether the keyring still
// answers a write and a read.
int childReadLocked(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString account = QString::fromLocal8Bit(argv[2]);
    QElapsedTimer timer;
    timer.start();
    if (Keychain::itemNow(account).known)
        return 1;  // the prompt was answered before the read asked: no test
    printf("asked %lld\n", msSince(timer));
    fflush(stdout);
    bool waiting = false;
    QObject::connect(Keychain::events(), &KeychainEvents::waitingChanged, &app, [&] {
        if (waiting || !Keychain::waitingOnUser())
            return;
        waiting = true;
        printf("waiting %lld\n", msSince(timer));
        fflush(stdout);
    });
    QObject::connect(Keychain::events(), &KeychainEvents::answered, &app, [&](const QString &which) {
        if (which != account)
            return;
        const Keychain::ItemNow value = Keychain::itemNow(account);
        printf("answered %lld %s\n", msSince(timer),
               !value.known ? "unknown" : value.value ? value.value->toBase64().constData() : "absent");
        const bool after = setWait("after", account + u".after"_qs)
                           && readWait(account + u".after"_qs) == QByteArray("after");
        printf("after %s\n", after ? "ok" : "failed");
        app.quit();
    });
    QTimer::singleShot(40000, &app, [&] { app.exit(3); });
    return app.exec();
}

// "--open-while-locked <account>": reads an account from a locked keyring and, while the
// keychain waits on the user at the unlock prompt, opens a link; ends once the read answered.
int childOpenWhileLocked(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString account = QString::fromLocal8Bit(argv[2]);
    if (Keychain::itemNow(account).known)
        return 1;
    bool opened = false;
    QObject::connect(Keychain::events(), &KeychainEvents::waitingChanged, &app, [&] {
        if (opened || !Keychain::waitingOnUser())
            return;
        opened = true;
        if (!UrlOpener::instance()->open(QUrl(u"https://example.org/while-locked"_qs)))
            app.exit(2);
    });
    QObject::connect(UrlOpener::instance(), &UrlOpener::openFailed, &app, [&] { app.exit(2); });
    QObject::connect(Keychain::events(), &KeychainEvents::answered, &app, [&](const QString &which) {
        if (which == account)
            app.exit(opened ? 0 : 4);
    });
    QTimer::singleShot(40000, &app, [&] { app.exit(3); });
    return app.exec();
}

// "--write-loop <account>": replaces the account's value over and over until killed.
int childWriteLoop(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString account = QString::fromLocal8Bit(argv[2]);
    for (int i = 1;; ++i) {
        if (!setWait("value " + QByteArray::number(i), account))
            return 1;
        printf("%d\n", i);
        fflush(stdout);
    }
}

// "--late-service <ms> <upstream bus>": a slow Secret Service. It serves the Secret Service on
// its own session bus by passing every call on to the one on the upstream bus `ms` late, and
// prints each call's member name as it comes. Run by hand, with the program's --copies-at-quit
// or --awaited-read on its bus, it measures a slow keyring.
class LateService : public QDBusVirtualObject {
public:
    LateService(int lateMs, QDBusConnection upstream) : m_lateMs(lateMs), m_upstream(std::move(upstream)) {}
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        printf("%s\n", qPrintable(m.member()));
        fflush(stdout);
        QTimer::singleShot(m_lateMs, [this, m, bus] {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_qs, m.path(), m.interface(),
                                                               m.member());
            call.setArguments(m.arguments());
            auto *watcher = new QDBusPendingCallWatcher(m_upstream.asyncCall(call, 120000));
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [m, bus](QDBusPendingCallWatcher *w) {
                const QDBusMessage reply = w->reply();
                QDBusConnection(bus).send(reply.type() == QDBusMessage::ErrorMessage
                                              ? m.createErrorReply(reply.errorName(), reply.errorMessage())
                                              : m.createReply(reply.arguments()));
                w->deleteLater();
            });
        });
        return true;
    }

private:
    int m_lateMs;
    QDBusConnection m_upstream;
};

int childLateService(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection upstream = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[3]), u"upstream"_qs);
    if (!upstream.isConnected())
        return 1;
    LateService service(atoi(argv[2]), upstream);
    return serveOnBus(service, {u"org.freedesktop.secrets"_qs});
}

// "--copies-at-quit <prefix>": reads the accounts <prefix>a, b and c as a start does, says
// "read" and waits for a line on standard input; then copies each as a quit does, and prints how
// long the quit's flush took, twice over.
int childCopiesAtQuit(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const QStringList accounts{prefix + u"a"_qs, prefix + u"b"_qs, prefix + u"c"_qs};
    for (const QString &account : accounts)
        (void)readWait(account);
    printf("read\n");
    fflush(stdout);
    char line[16];
    if (!fgets(line, sizeof line, stdin))
        return 1;
    for (const char *copy : {"first copy", "second copy"}) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &account : accounts)
            Keychain::mirror(copy, account);
        Keychain::flush();
        printf("flushed %lld\n", msSince(timer));
        fflush(stdout);
    }
    return 0;
}

// "--awaited-read <n> <prefix>": looks at the accounts <prefix>0 to n-1 as a start does (reads
// nobody awaits yet), then awaits <prefix>accounts, as a registration awaits the accounts copy;
// prints how long that took.
int childAwaitedRead(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    for (int i = 0; i < atoi(argv[2]); ++i)
        (void)Keychain::itemNow(prefix + QString::number(i));
    QElapsedTimer timer;
    timer.start();
    if (!answerOf<Keychain::Item>([&](auto done) { Keychain::readItem(prefix + u"accounts"_qs, &app, done); }, 600000))
        return 1;
    printf("answered %lld\n", msSince(timer));
    return 0;
}

// "--kwallet": KWallet's own interface on a KDE desktop, whose wallet refuses this app.
class RefusingWallet : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        if (m.member() == u"networkWallet"_qs)
            bus.send(m.createReply(QVariant(u"kdewallet"_qs)));
        else if (m.member() == u"open"_qs)
            bus.send(m.createReply(QVariant(-1)));  // the user refused
        else
            bus.send(m.createErrorReply(QDBusError::UnknownMethod, m.member()));
        return true;
    }
};

int childKWallet(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    RefusingWallet wallet;
    return serveOnBus(wallet, {u"org.kde.kwalletd5"_qs, u"org.kde.kwalletd6"_qs});
}

// "--plasma-write <account>": writes the item as on a KDE desktop; prints whether it was
// written, in how many ms, and the desktop's KDE version as the process sees it afterwards.
int childPlasmaWrite(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    const bool written = setWait("from plasma", QString::fromLocal8Bit(argv[2]));
    printf("%s %lld %s\n", written ? "written" : "failed", msSince(timer), qgetenv("KDE_SESSION_VERSION").constData());
    return 0;
}

// --- helpers of the parent ---

// A session bus of the test's own with no services to start: nothing is there unless the test
// puts it there. Its socket is in a folder of the test's, and goes with the bus.
class PrivateBus {
public:
    PrivateBus() {
        QFile config(dir.filePath(u"bus.conf"_qs));
        config.open(QIODevice::WriteOnly);
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir=" + QFile::encodeName(dir.path().toHtmlEscaped())
                     + "</listen><auth>EXTERNAL</auth>\n"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        daemon.start(u"dbus-daemon"_qs, {u"--config-file"_qs, config.fileName(), u"--nofork"_qs,
                                         u"--print-address=1"_qs});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            address = QString::fromLatin1(daemon.readLine().trimmed());
    }
    ~PrivateBus() {
        // Ended as a session ends it, so that it removes its socket.
        daemon.terminate();
        if (!daemon.waitForFinished(5000)) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
    bool hasOwner(const QString &name) {
        QDBusConnection bus = QDBusConnection::connectToBus(address, u"probe"_qs);
        QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs,
                                                        u"org.freedesktop.DBus"_qs, u"NameHasOwner"_qs);
        m << name;
        const bool owned = bus.call(m, QDBus::Block, 2000).arguments().value(0).toBool();
        QDBusConnection::disconnectFromBus(u"probe"_qs);
        return owned;
    }
    SocketDir dir;
    QProcess daemon;
    QString address;
};

QProcessEnvironment envOn(const QString &busAddress) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, busAddress);
    env.remove(u"GNOME_KEYRING_CONTROL"_qs);
    return env;
}

// Runs this test program in a child mode; its standard output, or null on a hang.
QByteArray runChild(const QStringList &args, const QProcessEnvironment &env, int *exitCode, int timeoutMs = 30000) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    if (*exitCode != 0)
        qWarning("child %s: %s", qPrintable(args.join(u' ')), child.readAllStandardError().constData());
    const QByteArray out = child.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

bool secretServiceRunning() {
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs,
                                                    u"org.freedesktop.DBus"_qs, u"NameHasOwner"_qs);
    m << u"org.freedesktop.secrets"_qs;
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 2000).arguments().value(0).toBool();
}

// Runs secret-tool (libsecret's own client) with `input` on its standard input; its output,
// or null when it failed.
QByteArray secretTool(const QStringList &args, const QByteArray &input = {},
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(u"secret-tool"_qs, args);
    if (!tool.waitForStarted(5000))
        return {};
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    const QByteArray out = tool.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

QStringList itemArgs(const QString &account, const QString &type = {}) {
    QStringList args{u"user"_qs, account, u"server"_qs, u"Brimlow"_qs};
    if (!type.isEmpty())
        args << u"type"_qs << type;
    return args;
}

// The Secret Service's items of `account`, as the service itself lists them.
QList<QDBusObjectPath> itemsOf(const QString &account) {
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_qs, u"/org/freedesktop/secrets"_qs,
                                                    u"org.freedesktop.Secret.Service"_qs, u"SearchItems"_qs);
    m << QVariant::fromValue(QMap<QString, QString>{{u"user"_qs, account}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0))
           + qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(1));
}

QVariant itemProperty(const QDBusObjectPath &item, const QString &name) {
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_qs, item.path(),
                                                    u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs);
    m << u"org.freedesktop.Secret.Item"_qs << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
    return qdbus_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

// A gnome-keyring of the test's own, on a private bus, whose login keyring holds one item and
// is locked at start; a mock user answers its password prompt.
class LockedKeyring {
public:
    LockedKeyring() {
        env = envOn(bus.address);
        env.insert(u"HOME"_qs, home.path());
        env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
        env.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
        env.insert(u"XDG_RUNTIME_DIR"_qs, runtime.path());  // the keyring's control socket
    }
    ~LockedKeyring() {
        stop(keyring);
        user.kill();
        user.waitForFinished();
    }
    static bool hasPrompter() {
        QLibrary gcr(u"gcr-base-3"_qs, 1);
        return gcr.load();
    }
    // Stores `secret` as `account` in an unlocked keyring, then restarts the keyring locked, its
    // prompts answered by the user after `promptMs` (see --prompter). With `otherKeyring`, the
    // keyring that holds the item is no longer the default one: a new, unlocked login keyring is.
    bool storeAndLock(const QString &account, const QByteArray &secret, int promptMs, bool dismissFirst,
                      bool otherKeyring = false) {
        if (bus.address.isEmpty())
            return false;
        {
            QProcess first;
            if (!start(first, {u"--unlock"_qs}, env))
                return false;
            const bool stored = !secretTool(QStringList{u"store"_qs, u"--label=Brimlow"_qs} + itemArgs(account, u"base64"_qs),
                                            secret.toBase64(), env)
                                     .isNull();
            stop(first);
            if (!stored)
                return false;
        }
        const QString keyrings = home.filePath(u"data/keyrings/"_qs);
        if (otherKeyring && !QFile::rename(keyrings + u"login.keyring"_qs, keyrings + u"other.keyring"_qs))
            return false;
        QStringList args{u"--prompter"_qs, QString::number(promptMs), QString::fromUtf8(password)};
        if (dismissFirst)
            args << u"dismiss-first"_qs;
        user.setProcessEnvironment(env);
        user.start(QCoreApplication::applicationFilePath(), args);
        if (!user.waitForReadyRead(10000) || !user.canReadLine())
            return false;
        QProcessEnvironment keyringEnv = env;
        keyringEnv.insert(u"GNOME_KEYRING_TEST_PROMPTER"_qs, QString::fromLatin1(user.readLine().trimmed()));
        return start(keyring, otherKeyring ? QStringList{u"--unlock"_qs} : QStringList{}, keyringEnv);
    }
    // libsecret's own client looks the item up (unlocking the keyring through its prompt).
    QByteArray lookUp(const QString &account) {
        return secretTool(QStringList{u"lookup"_qs} + itemArgs(account, u"base64"_qs), {}, env);
    }

    PrivateBus bus;
    QTemporaryDir home;
    SocketDir runtime;
    QProcessEnvironment env;
    QProcess user;  // the mock prompter
    QProcess keyring;

private:
    const QByteArray password = "the user's password";

    bool start(QProcess &daemon, const QStringList &args, const QProcessEnvironment &e) {
        daemon.setProcessEnvironment(e);
        daemon.start(u"gnome-keyring-daemon"_qs, QStringList{u"--foreground"_qs, u"--components=secrets"_qs} + args);
        if (!daemon.waitForStarted(5000))
            return false;
        if (args.contains(u"--unlock"_qs)) {
            daemon.write(password);
            daemon.closeWriteChannel();
        }
        return QTest::qWaitFor([&] { return bus.hasOwner(u"org.freedesktop.secrets"_qs); }, 5000);
    }
    static void stop(QProcess &p) {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
    }
};

}  // namespace

class TstKeychain : public QObject {
    Q_OBJECT

    std::optional<QByteArray> opt(const char *s) { return QByteArray(s); }

private slots:
    void cleanup() { Keychain::setBackend(nullptr); }

    // --- the queue, mirrors and a keychain waiting on the user, over the in-memory backend ---

    void fakeKeepsAbsentAndEmptyApart() {
        auto fake = std::make_shared<InMemoryKeychain>();
        Keychain::setBackend(fake);
        QVERIFY(!readWait(u"a"_qs));
        QVERIFY(setWait(QByteArray(), u"a"_qs));
        QCOMPARE(readWait(u"a"_qs), opt(""));
        QVERIFY(setWait("one", u"a"_qs));
        QVERIFY(setWait("two", u"a"_qs));
        QCOMPARE(readWait(u"a"_qs), opt("two"));
        QVERIFY(removeWait(u"a"_qs));
        QVERIFY(!readWait(u"a"_qs));
        QVERIFY(removeWait(u"a"_qs));  // a delete that finds nothing has done its work
        // A change's answer asked without a context is heard on the main thread.
        std::optional<bool> heard;
        Keychain::set("b", u"b"_qs, nullptr, [&](bool ok) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            heard = ok;
        });
        QTRY_COMPARE(heard, std::optional<bool>(true));
        // Failures are failures; a failed write keeps what was there.
        QVERIFY(setWait("kept", u"a"_qs));
        fake->failWrites = true;
        QVERIFY(!setWait("new", u"a"_qs));
        QVERIFY(!removeWait(u"a"_qs));
        QCOMPARE(fake->items.value(u"a"_qs), QByteArray("kept"));
        fake->failReads = true;
        QVERIFY(!readWait(u"a"_qs));
    }

    // The queue awaited, as at quit: the caller's thread goes on with its events meanwhile, and
    // hears once the copies are written. This keyring answers from that very event loop, so a
    // caller blocked until the queue is written would wait in vain.
    void flushIsAwaited() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->answerAfterMs = 50;
        Keychain::setBackend(fake);
        Keychain::mirror("one", u"copy.a"_qs);
        Keychain::mirror("two", u"copy.b"_qs);
        bool served = false;
        std::optional<qsizetype> writtenWhenTold;
        QObject context;
        QTimer::singleShot(0, &context, [&] { served = true; });
        Keychain::whenFlushed(&context, [&] { writtenWhenTold = fake->items.size(); });
        QVERIFY(!writtenWhenTold);  // told from the event loop, never inside the call
        QTRY_VERIFY(writtenWhenTold);
        QVERIFY(served);
        QCOMPARE(*writtenWhenTold, 2);

        Keychain::mirror("three", u"copy.c"_qs);
        Keychain::flush();
        QCOMPARE(fake->items.value(u"copy.c"_qs), QByteArray("three"));
    }

    // A copy's writer hears when its bytes, or newer ones of the same account, are written,
    // across a dismissed prompt; a direct change of the account first says it was not.
    void copyWritersHearWhenWritten() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->locked = true;
        Keychain::setBackend(fake);
        QObject context;
        QList<std::pair<QByteArray, bool>> heard;
        const auto tell = [&](const QByteArray &which) { return [&heard, which](bool ok) { heard.append({which, ok}); }; };
        Keychain::mirror("old", u"backup.doc"_qs, &context, tell("old"));
        fake->dismiss();  // in flight: back in the queue
        QTRY_VERIFY(Keychain::waitingOnUser());
        Keychain::mirror("new", u"backup.doc"_qs, &context, tell("new"));
        Keychain::mirror("gone", u"backup.other"_qs, &context, tell("gone"));
        Keychain::remove(u"backup.other"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(heard, (QList<std::pair<QByteArray, bool>>{{"gone", false}}));

        fake->unlock();
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 3, 10000);
        QCOMPARE(heard.mid(1), (QList<std::pair<QByteArray, bool>>{{"old", true}, {"new", true}}));
        QCOMPARE(fake->items.value(u"backup.doc"_qs), QByteArray("new"));

        fake->failWrites = true;
        std::optional<bool> failed;
        Keychain::mirror("refused", u"backup.doc"_qs, &context, [&](bool ok) { failed = ok; });
        QTRY_VERIFY(failed);
        QCOMPARE(*failed, false);
    }

    // A copy out at the unlock prompt when a set() or remove() of its account is asked comes back
    // not written (the prompt dismissed): it yields to the newer change, as a queued copy does,
    // and its writers hear that it was not written.
    void copyYieldsToANewerChange_data() {
        QTest::addColumn<QString>("asked");
        QTest::newRow("set") << u"set"_qs;
        QTest::newRow("remove") << u"remove"_qs;
        QTest::newRow("a newer copy, then set") << u"copy, set"_qs;
    }

    void copyYieldsToANewerChange() {
        QFETCH(QString, asked);
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->items = {{u"backup.doc"_qs, "keyring's"}};
        fake->locked = true;
        Keychain::setBackend(fake);
        QObject context;
        QList<bool> heard;
        Keychain::mirror("old copy", u"backup.doc"_qs, &context, [&](bool ok) { heard << ok; });
        QCOMPARE(fake->started(), 1);  // out, at the prompt
        if (asked.startsWith(u"copy"_qs))
            Keychain::mirror("newer copy", u"backup.doc"_qs, &context, [&](bool ok) { heard << ok; });
        if (asked == u"remove"_qs)
            Keychain::remove(u"backup.doc"_qs);
        else
            Keychain::set("newer", u"backup.doc"_qs);
        fake->dismiss();
        QTRY_VERIFY(Keychain::waitingOnUser());
        fake->unlock();
        QTRY_VERIFY_WITH_TIMEOUT(!Keychain::waitingOnUser(), 10000);
        Keychain::flush();
        QCOMPARE(fake->items.value(u"backup.doc"_qs), asked == u"remove"_qs ? QByteArray() : QByteArray("newer"));
        QCOMPARE(heard, QList<bool>(asked.startsWith(u"copy"_qs) ? 2 : 1, false));
    }

    // A read someone awaits (a registration waiting on the accounts copy) goes ahead of the reads
    // nobody awaits, yet not ahead of one awaited before it.
    void awaitedReadGoesFirst() {
        auto fake = std::make_shared<RecordingKeychain>();
        fake->answerAfterMs = 20;
        Keychain::setBackend(fake);
        QObject context;
        const auto ignore = [](const auto &) {};
        Keychain::prefetch(u"session"_qs);  // out at once
        Keychain::prefetch(u"lock"_qs);
        QVERIFY(!Keychain::itemNow(u"backup.food"_qs).known);
        Keychain::readBytes(u"backup.gym"_qs, &context, ignore);
        QVERIFY(!Keychain::itemNow(u"backup.problems"_qs).known);
        QVERIFY(!Keychain::itemNow(u"backup.accounts"_qs).known);
        Keychain::readItem(u"backup.accounts"_qs, &context, ignore);
        QTRY_COMPARE(fake->started.size(), 6);
        QCOMPARE(fake->started, QStringList({u"read session"_qs, u"read backup.gym"_qs, u"read backup.accounts"_qs,
                                             u"read lock"_qs, u"read backup.food"_qs, u"read backup.problems"_qs}));
    }

    // A locked keyring: nothing waits for it, nothing is given up, and once the user unlocks,
    // the reads that were asked answer (to their callers and, for itemNow(), through events()),
    // and the changes asked meanwhile are made in order, each read answering before the copies
    // queued after it are written.
    void lockedKeychainAnswersOnceUnlocked() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->items = {{u"session"_qs, "saved"}, {u"backup.doc"_qs, "good copy"}};
        fake->locked = true;
        Keychain::setBackend(fake);
        QSignalSpy answered(Keychain::events(), &KeychainEvents::answered);

        QVERIFY(!Keychain::itemNow(u"session"_qs).known);
        QVERIFY(!Keychain::itemNow(u"backup.doc"_qs).known);
        std::optional<std::optional<QByteArray>> readNew;
        QObject context;
        Keychain::readBytes(u"backup.new"_qs, &context, [&](const std::optional<QByteArray> &b) { readNew = b; });
        std::optional<bool> signedIn;
        Keychain::set("signed in meanwhile", u"other"_qs, &context, [&](bool ok) { signedIn = ok; });
        Keychain::mirror("defaults", u"backup.doc"_qs);
        Keychain::mirror("first copy", u"backup.new"_qs);
        Keychain::flush();
        QCoreApplication::processEvents();
        // The copy's look knows at once: the queued copy, which its read would not have seen.
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0].at(0).toString(), u"backup.doc"_qs);
        QVERIFY(!readNew && !signedIn);

        fake->unlock();
        QTRY_COMPARE(answered.size(), 2);
        QCOMPARE(answered[1].at(0).toString(), u"session"_qs);
        QCOMPARE(Keychain::itemNow(u"session"_qs).value, opt("saved"));
        QCOMPARE(readNew, std::optional<std::optional<QByteArray>>(std::in_place, std::nullopt));  // absent
        QCOMPARE(signedIn, std::optional<bool>(true));
        QCOMPARE(fake->items.value(u"other"_qs), QByteArray("signed in meanwhile"));
        QCOMPARE(Keychain::itemNow(u"backup.doc"_qs).value, opt("defaults"));  // the queue's newest
        Keychain::flush();
        QCOMPARE(fake->items.value(u"backup.doc"_qs), QByteArray("defaults"));
        QCOMPARE(fake->items.value(u"backup.new"_qs), QByteArray("first copy"));
        // Nothing stays given up: the next calls are answered as usual.
        QVERIFY(setWait("two", u"session"_qs));
        QCOMPARE(readWait(u"session"_qs), opt("two"));
        // A caller gone before the answer hears nothing.
        fake->locked = true;
        bool heard = false;
        {
            QObject gone;
            Keychain::readBytes(u"not asked yet"_qs, &gone, [&](const std::optional<QByteArray> &) { heard = true; });
        }
        fake->unlock();
        QCoreApplication::processEvents();
        QVERIFY(!heard);
    }

    // The user dismissed the unlock prompt: no other request reaches the keyring (each would
    // raise the prompt again) until it is unlocked by other means; then what waited is done,
    // in order.
    void dismissedPromptRaisesNoOther() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->items = {{u"session"_qs, "saved"}};
        fake->locked = true;
        Keychain::setBackend(fake);
        QObject context;
        std::optional<std::optional<QByteArray>> session;
        Keychain::readBytes(u"session"_qs, &context, [&](const std::optional<QByteArray> &b) { session = b; });
        QCOMPARE(fake->started(), 1);
        fake->dismiss();
        QTRY_VERIFY(Keychain::waitingOnUser());
        QList<bool> saves;
        for (int i = 0; i < 3; ++i)
            Keychain::set("save " + QByteArray::number(i), u"session"_qs, &context, [&](bool ok) { saves << ok; });
        Keychain::mirror("copy", u"backup.doc"_qs);
        QCOMPARE(Keychain::itemNow(u"other"_qs).known, false);
        Keychain::flush();  // does not wait for the locked keyring
        QCOMPARE(fake->started(), 1);
        QVERIFY(!session);

        fake->unlock();
        QCOMPARE(fake->started(), 1);  // asked again only after a pause, never prompt upon prompt
        QTRY_COMPARE_WITH_TIMEOUT(saves.size(), 3, 10000);
        QCOMPARE(session, std::optional<std::optional<QByteArray>>(QByteArray("saved")));
        QCOMPARE(saves, QList<bool>({true, true, true}));
        QCOMPARE(fake->items.value(u"session"_qs), QByteArray("save 2"));
        Keychain::flush();
        QCOMPARE(fake->items.value(u"backup.doc"_qs), QByteArray("copy"));
        QTRY_VERIFY(!Keychain::waitingOnUser());
    }

    // A read that fails is never taken for an absent item: the account stays unknown, and says
    // its last read failed, until a read works; a look asks again by itself a moment later.
    void failedReadIsNeverAbsent() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->items = {{u"backup.doc"_qs, "copy"}};
        fake->answerAfterMs = 20;
        fake->failReads = true;
        Keychain::setBackend(fake);
        QSignalSpy answered(Keychain::events(), &KeychainEvents::answered);
        QVERIFY(!Keychain::itemNow(u"backup.doc"_qs).known);
        QTRY_COMPARE(answered.size(), 1);
        Keychain::ItemNow now = Keychain::itemNow(u"backup.doc"_qs);
        QVERIFY(!now.known && now.failed && !now.noKeyring && !now.value);
        const std::optional<Keychain::Item> item = answerOf<Keychain::Item>(
            [&](auto done) { Keychain::readItem(u"backup.doc"_qs, QCoreApplication::instance(), done); });
        QVERIFY(item && !item->value && item->failed && !item->noKeyring);
        QVERIFY(!readWait(u"backup.doc"_qs));  // for callers that only want the bytes
        QVERIFY(!Keychain::itemNow(u"backup.doc"_qs).known);

        fake->failReads = false;
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, 10000);
        now = Keychain::itemNow(u"backup.doc"_qs);
        QVERIFY(now.known && !now.failed);
        QCOMPARE(now.value, opt("copy"));
    }

    // No Secret Service answers: every look says there is no keyring (no copy can exist), what
    // waited is answered so, copies and writes fail, and nothing is asked of it any more.
    void noKeyringIsToldAtOnce() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->answerAfterMs = 20;
        fake->noService = true;
        Keychain::setBackend(fake);
        QSignalSpy answered(Keychain::events(), &KeychainEvents::answered);
        QObject context;
        QVERIFY(!Keychain::itemNow(u"backup.a"_qs).known);
        std::optional<Keychain::Item> b;
        Keychain::readItem(u"backup.b"_qs, &context, [&](const Keychain::Item &item) { b = item; });
        std::optional<bool> copied;
        Keychain::mirror("copy", u"backup.c"_qs, &context, [&](bool ok) { copied = ok; });
        QTRY_VERIFY(b && copied);
        QVERIFY(!b->value && !b->failed && b->noKeyring);
        QCOMPARE(*copied, false);
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered[0].at(0).toString(), u"backup.a"_qs);
        for (const QString &account : {u"backup.a"_qs, u"backup.d"_qs}) {
            const Keychain::ItemNow now = Keychain::itemNow(account);
            QVERIFY(now.known && now.noKeyring && !now.failed && !now.value);
        }
        const int asked = fake->started();
        QVERIFY(!setWait("x", u"session"_qs));
        Keychain::mirror("copy", u"backup.c"_qs);
        Keychain::flush();
        QCOMPARE(fake->started(), asked);
    }

    // What callers asked goes first, in order; then the copies; then reads that only look again
    // at an answer already known. A read nobody awaits is dropped once a copy of its account is
    // queued; one that is awaited answers the keyring's item, ahead of the copy.
    void copiesGoOutAheadOfMootReads() {
        auto fake = std::make_shared<RecordingKeychain>();
        fake->answerAfterMs = 20;
        fake->items = {{u"doc"_qs, "old copy"}, {u"known"_qs, "k"}};
        Keychain::setBackend(fake);
        QCOMPARE(readWait(u"known"_qs), opt("k"));
        QTest::qWait(1100);  // its answer is old enough to be looked at again
        fake->started.clear();
        QObject context;
        std::optional<std::optional<QByteArray>> doc;
        Keychain::readBytes(u"session"_qs, &context, [](const std::optional<QByteArray> &) {});
        Keychain::prefetch(u"lock"_qs);
        Keychain::readBytes(u"doc"_qs, &context, [&](const std::optional<QByteArray> &bytes) { doc = bytes; });
        QCOMPARE(Keychain::itemNow(u"known"_qs).value, opt("k"));
        Keychain::mirror("lock copy", u"lock"_qs);
        Keychain::mirror("new copy", u"doc"_qs);
        Keychain::mirror("food copy", u"food"_qs);
        QTRY_COMPARE(fake->started.size(), 6);
        QCOMPARE(fake->started, QStringList({u"read session"_qs, u"read doc"_qs, u"write lock"_qs, u"write doc"_qs,
                                             u"write food"_qs, u"read known"_qs}));
        QCOMPARE(doc, std::optional<std::optional<QByteArray>>(QByteArray("old copy")));

        // Awaited, as at quit: the copies go first, each behind what was asked of its account.
        fake->started.clear();
        Keychain::readBytes(u"session.next"_qs, &context, [](const std::optional<QByteArray> &) {});
        Keychain::readBytes(u"other"_qs, &context, [](const std::optional<QByteArray> &) {});
        Keychain::readBytes(u"doc"_qs, &context, [](const std::optional<QByteArray> &) {});
        Keychain::mirror("newer copy", u"doc"_qs);
        Keychain::mirror("newer food", u"food"_qs);
        Keychain::flush();
        QCOMPARE(fake->started, QStringList({u"read session.next"_qs, u"write food"_qs, u"read other"_qs, u"read doc"_qs,
                                             u"write doc"_qs}));
    }

    // An answer goes to its context's thread, and never to a context gone meanwhile, whichever
    // thread the keyring answers on.
    void answersGoToTheContextsThread() {
        auto fake = std::make_shared<InMemoryKeychain>();
        fake->items = {{u"a"_qs, "one"}};
        fake->locked = true;
        Keychain::setBackend(fake);
        QThread worker;
        worker.start();
        auto *context = new QObject;
        context->moveToThread(&worker);
        std::atomic<QThread *> heardOn = nullptr;
        std::atomic_bool heardGone = false;
        Keychain::readBytes(u"a"_qs, context, [&](const std::optional<QByteArray> &) { heardOn = QThread::currentThread(); });
        auto *gone = new QObject;
        gone->moveToThread(&worker);
        Keychain::readBytes(u"b"_qs, gone, [&](const std::optional<QByteArray> &) { heardGone = true; });
        QMetaObject::invokeMethod(gone, [gone] { delete gone; }, Qt::BlockingQueuedConnection);
        fake->unlock();
        QTRY_COMPARE(heardOn.load(), &worker);
        Keychain::flush();
        QMetaObject::invokeMethod(context, [] {}, Qt::BlockingQueuedConnection);  // its events are through
        QVERIFY(!heardGone);
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }

    // --- the real Secret Service of the test session (scripts/test's unlocked gnome-keyring) ---

    void roundTripReplaceRemove() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString p = uniqueAccount("tst.") + u"."_qs;

        QVERIFY(!readWait(p + u"never"_qs));
        QVERIFY(setWait(QByteArray(), p + u"empty"_qs));
        QCOMPARE(readWait(p + u"empty"_qs), opt(""));  // empty, not absent

        // Replacing keeps one item, in place.
        const QByteArray binary("se\0c\xffnd", 7);
        QVERIFY(setWait("first", p + u"A"_qs));
        QVERIFY(setWait(binary, p + u"A"_qs));
        QCOMPARE(readWait(p + u"A"_qs), std::optional<QByteArray>(binary));
        QCOMPARE(itemsOf(p + u"A"_qs).size(), 1);

        // Keys are used as given: no trimming, no case folding.
        QVERIFY(setWait("spaced", p + u"Key "_qs));
        QVERIFY(setWait("lower", p + u"key"_qs));
        QCOMPARE(readWait(p + u"Key "_qs), opt("spaced"));
        QVERIFY(!readWait(p + u"Key"_qs));

        // Removing one key leaves the others; removing nothing is fine.
        QVERIFY(removeWait(p + u"key"_qs));
        QVERIFY(!readWait(p + u"key"_qs));
        QVERIFY(itemsOf(p + u"key"_qs).isEmpty());
        QCOMPARE(readWait(p + u"Key "_qs), opt("spaced"));
        QVERIFY(removeWait(p + u"never"_qs));

        const QByteArray big = randomBytes(256 * 1024);
        QVERIFY(setWait(big, p + u"big"_qs));
        QCOMPARE(readWait(p + u"big"_qs), std::optional<QByteArray>(big));

        // Mirrors: only the newest bytes per account reach the keyring, after flush(); a direct
        // write wins over a mirror still waiting.
        for (int i = 0; i < 5; ++i)
            Keychain::mirror("v" + QByteArray::number(i), p + u"m1"_qs);
        QCOMPARE(readWait(p + u"m1"_qs), opt("v4"));  // seen at once
        Keychain::flush();
        QCOMPARE(secretTool(QStringList{u"lookup"_qs} + itemArgs(p + u"m1"_qs, u"base64"_qs)).trimmed(), QByteArray("v4").toBase64());
        Keychain::mirror("stale", p + u"m1"_qs);
        QVERIFY(setWait("direct", p + u"m1"_qs));
        Keychain::flush();
        QCOMPARE(readWait(p + u"m1"_qs), opt("direct"));

        // A read started ahead answers the next read, and its listener hears it first; a change
        // in between makes the next read ask again.
        std::atomic<int> heard{0};
        Keychain::prefetch(p + u"A"_qs, [&](const std::optional<QByteArray> &bytes) { heard += bytes == binary; });
        QCOMPARE(readWait(p + u"A"_qs), std::optional<QByteArray>(binary));
        QCOMPARE(heard.load(), 1);
        Keychain::prefetch(p + u"A"_qs);
        QVERIFY(setWait("changed", p + u"A"_qs));
        QCOMPARE(readWait(p + u"A"_qs), opt("changed"));

        for (const char *k : {"empty", "A", "Key ", "big", "m1"})
            QVERIFY(removeWait(p + QLatin1String(k)));
    }

    // A quit's copies go out one call to the keyring each: an item a read found is written in
    // place, a new one into the default keyring by its alias; the service and its session are
    // opened once. The keyring's calls are seen through a Secret Service that passes
    // them on (see --late-service, which also times a slow keyring).
    void copiesAreOneCallEach() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString prefix = uniqueAccount("tst.quit.") + u"."_qs;
        QVERIFY(setWait("earlier", prefix + u"a"_qs));
        QVERIFY(setWait("earlier", prefix + u"b"_qs));  // c is new
        PrivateBus bus;
        QVERIFY(!bus.address.isEmpty());
        QProcess service;
        service.setProcessEnvironment(envOn(bus.address));
        service.start(QCoreApplication::applicationFilePath(),
                      {u"--late-service"_qs, u"0"_qs, qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")});
        QVERIFY(service.waitForReadyRead(10000));
        QCOMPARE(service.readLine().trimmed(), QByteArray("ready"));
        const auto callsSoFar = [&] {
            QTest::qWait(300);
            return QString::fromLatin1(service.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        };
        QProcess app;
        app.setProcessEnvironment(envOn(bus.address));
        app.start(QCoreApplication::applicationFilePath(), {u"--copies-at-quit"_qs, prefix});
        QVERIFY(app.waitForReadyRead(20000));
        QCOMPARE(app.readLine().trimmed(), QByteArray("read"));
        const QStringList reads = callsSoFar();
        app.write("go\n");
        QVERIFY(app.waitForFinished(30000));
        const QStringList copies = callsSoFar();
        service.kill();
        service.waitForFinished();
        qInfo("reads: %s; copies: %s; %s", qPrintable(reads.join(u' ')), qPrintable(copies.join(u' ')),
              app.readAllStandardOutput().trimmed().replace('\n', ", ").constData());
        QCOMPARE(reads.count(u"OpenSession"_qs), 1);
        QCOMPARE(copies, QStringList({u"SetSecret"_qs, u"SetSecret"_qs, u"CreateItem"_qs, u"SetSecret"_qs,
                                      u"SetSecret"_qs, u"CreateItem"_qs}));
        for (const char *which : {"a", "b", "c"}) {
            const QString account = prefix + QLatin1String(which);
            QCOMPARE(readWait(account), opt("second copy"));
            QCOMPARE(itemsOf(account).size(), 1);
            QVERIFY(removeWait(account));
        }
    }

    // Items of earlier versions (QtKeychain's, with its schema name) and of secret-tool (the
    // Anthropic key is added with it) are read; ours are found by secret-tool in the same form.
    void readsItemsOthersWrote_data() {
        QTest::addColumn<QStringList>("types");         // items stored for the account, in order
        QTest::addColumn<QList<QByteArray>>("stored");  // their secrets as secret-tool takes them
        QTest::addColumn<QByteArray>("expected");
        const QByteArray binary("se\0c\xffnd", 7);
        QTest::newRow("base64") << QStringList{u"base64"_qs} << QList<QByteArray>{binary.toBase64()} << binary;
        QTest::newRow("earlier version's") << QStringList{u"base64+schema"_qs} << QList<QByteArray>{binary.toBase64()}
                                           << binary;
        QTest::newRow("plaintext") << QStringList{u"plaintext"_qs} << QList<QByteArray>{"sk-ant-key"}
                                   << QByteArray("sk-ant-key");
        QTest::newRow("text item first") << QStringList{u"base64"_qs, u"plaintext"_qs}
                                         << QList<QByteArray>{QByteArray("binary").toBase64(), "text"}
                                         << QByteArray("text");
    }

    void readsItemsOthersWrote() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        QFETCH(QStringList, types);
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QByteArray, expected);
        const QString account = uniqueAccount("tst.compat.");
        for (int i = 0; i < types.size(); ++i) {
            QStringList args = QStringList{u"store"_qs, u"--label=Brimlow"_qs} + itemArgs(account, types[i].section(u'+', 0, 0));
            if (types[i].endsWith(u"+schema"_qs))
                args << u"xdg:schema"_qs << u"org.qt.keychain"_qs;
            QVERIFY(!secretTool(args, stored[i]).isNull());
        }
        QCOMPARE(readWait(account), std::optional<QByteArray>(expected));
        if (types == QStringList{u"base64+schema"_qs}) {
            // Replaced in place, as every write of ours is.
            QVERIFY(setWait("replaced", account));
            QCOMPARE(itemsOf(account).size(), 1);
            QCOMPARE(readWait(account), opt("replaced"));
        }
        QVERIFY(removeWait(account));  // every item of the account
        QVERIFY(itemsOf(account).isEmpty());
    }

    void writesItemsOthersRead() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString account = uniqueAccount("tst.compat.");
        const QByteArray bytes = randomBytes(64);
        QVERIFY(setWait(bytes, account));
        QCOMPARE(QByteArray::fromBase64(secretTool(QStringList{u"lookup"_qs} + itemArgs(account, u"base64"_qs)).trimmed()), bytes);
        const QList<QDBusObjectPath> items = itemsOf(account);
        QCOMPARE(items.size(), 1);
        QCOMPARE(itemProperty(items[0], u"Label"_qs).toString(), u"Brimlow"_qs);
        const QMap<QString, QString> expected{{u"user"_qs, account},
                                              {u"server"_qs, u"Brimlow"_qs},
                                              {u"type"_qs, u"base64"_qs},
                                              {u"xdg:schema"_qs, u"org.qt.keychain"_qs}};
        const auto attributes = qdbus_cast<QMap<QString, QString>>(itemProperty(items[0], u"Attributes"_qs));
        QCOMPARE(attributes, expected);
        // A delete by user and server (secret-tool's, as README tells) is a delete for us too.
        QVERIFY(!secretTool(QStringList{u"clear"_qs} + itemArgs(account)).isNull());
        QVERIFY(!readWait(account));
    }

    // Anyone of this user may watch the session bus: a secret must never cross it in clear.
    void busMonitorSeesNoSecret() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        QProcess monitor;
        monitor.start(u"dbus-monitor"_qs, {u"--session"_qs, u"--binary"_qs});
        QVERIFY(monitor.waitForStarted(5000));
        QByteArray seen;
        // Marks the capture with a signal of our own, and waits until the monitor shows it.
        auto mark = [&](const QString &text) {
            for (int i = 0; i < 100; ++i) {
                QDBusMessage s = QDBusMessage::createSignal(u"/tst/keychain"_qs, u"tst.keychain.Mark"_qs, u"Mark"_qs);
                s << text;
                QDBusConnection::sessionBus().send(s);
                monitor.waitForReadyRead(100);
                seen += monitor.readAllStandardOutput();
                if (seen.contains(text.toUtf8()))
                    return true;
            }
            return false;
        };
        QVERIFY2(mark(uniqueAccount("start-")), "the bus monitor shows nothing");

        const QString account = uniqueAccount("tst.monitor.");
        const QByteArray secret = "sk-ant-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QVERIFY(setWait(secret, account));
        QCOMPARE(readWait(account), std::optional<QByteArray>(secret));
        QVERIFY(mark(uniqueAccount("end-")));
        monitor.kill();
        monitor.waitForFinished();
        QVERIFY(removeWait(account));

        // The monitor saw the keychain's traffic (an item's attributes are not secret)...
        QVERIFY(seen.contains(account.toUtf8()));
        // ...and not the secret, as it is or as the item holds it.
        QVERIFY(!seen.contains(secret));
        QVERIFY(!seen.contains(secret.toBase64()));
    }

    // A replace is one call to the keyring: a process killed while writing leaves the old value
    // or the new one, never none.
    void killedWhileWritingLeavesAValue() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString account = uniqueAccount("tst.kill.");
        QVERIFY(setWait("value 0", account));
        for (int round = 0; round < 40; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {u"--write-loop"_qs, account});
            QVERIFY(writer.waitForReadyRead(10000));  // writing by now
            QTest::qWait(QRandomGenerator::global()->bounded(20));
            ::kill(pid_t(writer.processId()), SIGKILL);
            writer.waitForFinished();
            const std::optional<QByteArray> value = readWait(account);
            QVERIFY2(value && value->startsWith("value "), qPrintable(QString::number(round)));
            QCOMPARE(itemsOf(account).size(), 1);
        }
        QVERIFY(removeWait(account));
    }

    // No keychain at all, at once: no session bus, nobody owning the Secret Service's name (as
    // on a KDE desktop whose KWallet has only its own interface), or a service whose answers are
    // not the Secret Service's (every call answered with one string).
    void withoutAKeychainCallsFailAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no session bus") << u"no bus"_qs;
        QTest::newRow("no Secret Service on the bus") << u"no service"_qs;
        QTest::newRow("KWallet's own interface alone") << u"kwallet"_qs;
        QTest::newRow("a service answering with strings") << u"strings"_qs;
        QTest::newRow("Qt without its GLib event loop") << u"no glib"_qs;
    }

    void withoutAKeychainCallsFailAtOnce() {
        QFETCH(QString, kind);
        PrivateBus bus;
        QVERIFY(!bus.address.isEmpty());
        QProcessEnvironment env = envOn(bus.address);
        if (kind == u"no glib"_qs) {
            // The keyring is there, but libsecret's answers would never be heard.
            if (!secretServiceRunning())
                QSKIP("No Secret Service on the session bus (scripts/test provides one)");
            env = QProcessEnvironment::systemEnvironment();
            env.insert(u"QT_NO_GLIB"_qs, u"1"_qs);
        }
        QTemporaryDir runtime;
        QProcess service;
        if (kind == u"no bus"_qs) {
            env.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);
            env.remove(u"DISPLAY"_qs);
            env.remove(u"WAYLAND_DISPLAY"_qs);
            env.insert(u"XDG_RUNTIME_DIR"_qs, runtime.path());  // no user bus socket there
        } else if (kind == u"strings"_qs || kind == u"kwallet"_qs) {
            service.setProcessEnvironment(env);
            service.start(QCoreApplication::applicationFilePath(), {u"--"_qs + kind});
            QVERIFY(service.waitForReadyRead(10000));
            env.insert(u"XDG_CURRENT_DESKTOP"_qs, u"KDE"_qs);
            env.insert(u"KDE_SESSION_VERSION"_qs, u"5"_qs);
        }
        int code = -1;
        const QByteArray out = runChild({u"--no-service"_qs}, env, &code);
        service.kill();
        service.waitForFinished();
        QVERIFY2(!out.isNull(), "the keychain hung");
        QCOMPARE(code, 0);
        const qint64 ms = out.trimmed().toLongLong();
        qInfo("%s: every call answered in %lld ms", qPrintable(kind), ms);
        QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
    }

    // On a KDE desktop whose wallet refuses the app, the items are kept by the Secret Service on
    // the bus (KWallet's own, or GNOME Keyring's), and the desktop's variables stay as they are.
    void kdeDesktopUsesTheSecretService() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QProcess wallet;
        wallet.setProcessEnvironment(env);
        wallet.start(QCoreApplication::applicationFilePath(), {u"--kwallet"_qs});
        QVERIFY(wallet.waitForReadyRead(10000));
        env.insert(u"XDG_CURRENT_DESKTOP"_qs, u"KDE"_qs);
        env.insert(u"KDE_FULL_SESSION"_qs, u"true"_qs);
        env.insert(u"KDE_SESSION_VERSION"_qs, u"5"_qs);
        const QString account = uniqueAccount("tst.plasma.");
        int code = -1;
        const QByteArray out = runChild({u"--plasma-write"_qs, account}, env, &code);
        wallet.kill();
        wallet.waitForFinished();
        QVERIFY2(!out.isNull(), "the keychain hung");
        QCOMPARE(code, 0);
        const QList<QByteArray> words = out.trimmed().split(' ');
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[2], QByteArray("5"));  // the desktop's variable as it was
        QCOMPARE(words[0], QByteArray("written"));
        QCOMPARE(readWait(account), std::optional<QByteArray>("from plasma"));
        QVERIFY(removeWait(account));
    }

    // The user's keyring is locked at start and they take their time over its password prompt:
    // the read neither waits for them nor gives up, the keychain says it waits on the user as the
    // prompt opens (libsecret sees the item locked), the prompt is never taken back (which ends
    // GNOME Keyring 42), and the value arrives once they have unlocked.
    void lockedKeyringWaitsForTheUser() {
        LockedKeyring k;
        if (!k.hasPrompter())
            QSKIP("gcr's prompter library is not installed");
        const QString account = u"session.v1"_qs;
        const QByteArray secret = randomBytes(48);
        QVERIFY(k.storeAndLock(account, secret, 4000, false));  // the user types after 4 s

        int code = -1;
        const QByteArray out = runChild({u"--read-locked"_qs, account}, k.env, &code, 60000);
        const bool keyringAlive = k.keyring.state() == QProcess::Running;
        // It still answers: the item is there and the keyring now unlocked.
        const QByteArray lookedUp = k.lookUp(account);

        QVERIFY2(!out.isNull(), "the read never answered");
        QCOMPARE(code, 0);
        qInfo("%s", out.trimmed().replace('\n', "; ").constData());
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        const QList<QByteArray> asked = lines[0].split(' '), waiting = lines[1].split(' '), answered = lines[2].split(' ');
        QVERIFY2(asked.value(1).toLongLong() < 1500, "itemNow() waited for the user");
        QCOMPARE(waiting.value(0), QByteArray("waiting"));
        QVERIFY2(waiting.value(1).toLongLong() < 3500, "the wait on the user was told only as it ended");
        QVERIFY2(answered.value(1).toLongLong() >= 3500, "the value came before the user had typed");
        QCOMPARE(QByteArray::fromBase64(answered.value(2)), secret);
        QCOMPARE(lines[3], QByteArray("after ok"));
        QVERIFY2(keyringAlive, "the keyring died");
        QCOMPARE(QByteArray::fromBase64(lookedUp.trimmed()), secret);
    }

    // A link the user opens while the unlock prompt is open reaches the desktop's opener with
    // the environment the app started with: on KDE Plasma, xdg-open that sees no KDE version
    // reports success and opens nothing.
    void linkOpenedAtTheUnlockPromptKeepsTheEnvironment() {
        LockedKeyring k;
        if (!k.hasPrompter())
            QSKIP("gcr's prompter library is not installed");
        const QString account = u"session.v1"_qs;
        QVERIFY(k.storeAndLock(account, randomBytes(16), 3000, false));
        QTemporaryDir bin;
        const QString record = bin.filePath(u"opened.env"_qs);
        QFile opener(bin.filePath(u"xdg-open"_qs));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nenv -0 > '" + QFile::encodeName(record) + "'\n");
        opener.close();
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = k.env;
        env.insert(u"PATH"_qs, bin.path() + u":"_qs + env.value(u"PATH"_qs));
        env.insert(u"XDG_CURRENT_DESKTOP"_qs, u"KDE"_qs);
        env.insert(u"KDE_FULL_SESSION"_qs, u"true"_qs);
        env.insert(u"KDE_SESSION_VERSION"_qs, u"5"_qs);

        int code = -1;
        QVERIFY2(!runChild({u"--open-while-locked"_qs, account}, env, &code, 60000).isNull(), "the read never answered");
        QCOMPARE(code, 0);
        QFile recorded(record);
        QVERIFY2(recorded.open(QIODevice::ReadOnly), "the opener never ran");
        QMap<QString, QString> seen, started;
        for (const QByteArray &line : recorded.readAll().split('\0')) {
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                seen.insert(QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
        }
        for (const QString &name : env.keys())
            started.insert(name, env.value(name));
        for (const char *shells : {"PWD", "OLDPWD", "SHLVL", "_"})
            seen.remove(QLatin1String(shells)), started.remove(QLatin1String(shells));
        QCOMPARE(seen.value(u"KDE_SESSION_VERSION"_qs), u"5"_qs);
        QCOMPARE(seen, started);
    }

    // The item is in a keyring that is not the default one, and the user dismisses its unlock
    // prompt: no other prompt is raised (the default keyring being unlocked says nothing of the
    // item's), and the item is read once the user unlocks its keyring in another program.
    void lockedItemInAnotherKeyringWaitsForIt() {
        LockedKeyring k;
        if (!k.hasPrompter())
            QSKIP("gcr's prompter library is not installed");
        const QString account = u"session.v1"_qs;
        const QByteArray secret = randomBytes(48);
        QVERIFY(k.storeAndLock(account, secret, 200, true, true));
        QProcess monitor;  // the unlock prompts shown
        monitor.start(u"dbus-monitor"_qs, {u"--address"_qs, k.bus.address,
                                           u"type='method_call',interface='org.freedesktop.Secret.Prompt',member='Prompt'"_qs});
        QVERIFY(monitor.waitForStarted(5000));
        QByteArray prompts;
        const auto promptsShown = [&] {
            prompts += monitor.readAllStandardOutput();
            return prompts.count("member=Prompt");
        };
        QTest::qWait(500);  // listening

        QProcess reader;
        reader.setProcessEnvironment(k.env);
        reader.start(QCoreApplication::applicationFilePath(), {u"--read-locked"_qs, account});
        QByteArray out;
        auto readerSaid = [&](const char *word) {
            out += reader.readAllStandardOutput();
            return out.contains(word);
        };
        QVERIFY2(QTest::qWaitFor([&] { return k.user.canReadLine(); }, 20000), "no prompt was dismissed");
        QCOMPARE(k.user.readLine().trimmed(), QByteArray("dismissed"));
        // A prompt raised again would come within moments of the dismissal.
        QVERIFY2(!QTest::qWaitFor([&] { return readerSaid("answered"); }, 6000), out.constData());
        QCOMPARE(promptsShown(), 1);

        // The user unlocks it in their keyring tool.
        k.user.write("go\n");
        QVERIFY(QTest::qWaitFor([&] { return k.user.canReadLine(); }, 10000));
        QCOMPARE(k.user.readLine().trimmed(), QByteArray("expecting"));
        QVERIFY(!secretTool(QStringList{u"search"_qs, u"--unlock"_qs} + itemArgs(account), {}, k.env).isNull());
        QVERIFY2(reader.waitForFinished(30000), out.constData());
        out += reader.readAllStandardOutput();
        monitor.kill();
        monitor.waitForFinished();
        QCOMPARE(reader.exitCode(), 0);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(QByteArray::fromBase64(lines[2].split(' ').value(2)), secret);
        QCOMPARE(lines[3], QByteArray("after ok"));
    }

    // The user dismisses the unlock prompt: the saved item is not taken for absent (a returning
    // user would be offered a new account), and it is read once they unlock the keyring in
    // another program.
    void dismissedPromptIsNotAbsent() {
        LockedKeyring k;
        if (!k.hasPrompter())
            QSKIP("gcr's prompter library is not installed");
        const QString account = u"session.v1"_qs;
        const QByteArray secret = randomBytes(48);
        QVERIFY(k.storeAndLock(account, secret, 200, true));

        QProcess reader;
        reader.setProcessEnvironment(k.env);
        reader.start(QCoreApplication::applicationFilePath(), {u"--read-locked"_qs, account});
        QByteArray out;
        auto readerSaid = [&](const char *word) {
            out += reader.readAllStandardOutput();
            return out.contains(word);
        };
        QVERIFY(QTest::qWaitFor([&] { return readerSaid("asked"); }, 10000));
        QVERIFY2(QTest::qWaitFor([&] { return k.user.canReadLine(); }, 20000), "no prompt was dismissed");
        QCOMPARE(k.user.readLine().trimmed(), QByteArray("dismissed"));
        // A wrong answer would come within moments of the dismissal.
        QVERIFY2(!QTest::qWaitFor([&] { return readerSaid("answered"); }, 2000), out.constData());

        // The user unlocks it in their keyring tool.
        k.user.write("go\n");
        QVERIFY(QTest::qWaitFor([&] { return k.user.canReadLine(); }, 10000));
        QCOMPARE(k.user.readLine().trimmed(), QByteArray("expecting"));
        QCOMPARE(QByteArray::fromBase64(k.lookUp(account).trimmed()), secret);
        QVERIFY2(reader.waitForFinished(30000), out.constData());
        out += reader.readAllStandardOutput();
        QCOMPARE(reader.exitCode(), 0);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith("waiting "));
        QCOMPARE(QByteArray::fromBase64(lines[2].split(' ').value(2)), secret);
        QCOMPARE(lines[3], QByteArray("after ok"));
    }
};

int main(int argc, char **argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--no-service")
        return childWithoutService(argc, argv);
    if (mode == "--strings")
        return childStrings(argc, argv);
    if (mode == "--prompter" && argc > 3)
        return childPrompter(argc, argv);
    if (mode == "--read-locked" && argc > 2)
        return childReadLocked(argc, argv);
    if (mode == "--open-while-locked" && argc > 2)
        return childOpenWhileLocked(argc, argv);
    if (mode == "--write-loop" && argc > 2)
        return childWriteLoop(argc, argv);
    if (mode == "--late-service" && argc > 3)
        return childLateService(argc, argv);
    if (mode == "--copies-at-quit" && argc > 2)
        return childCopiesAtQuit(argc, argv);
    if (mode == "--awaited-read" && argc > 3)
        return childAwaitedRead(argc, argv);
    if (mode == "--kwallet")
        return childKWallet(argc, argv);
    if (mode == "--plasma-write" && argc > 2)
        return childPlasmaWrite(argc, argv);
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QMap<QString, QString>>();
    TstKeychain t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain.moc"
