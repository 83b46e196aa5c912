#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <atomic>

using namespace platform;

namespace {

// Child mode "--no-bus": the process has no session bus at all.
int childWithoutBus(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    if (Keychain::get(u"session.v1"_qs))
        return 1;
    if (Keychain::set("x", u"session.v1"_qs))
        return 2;
    if (Keychain::remove(u"session.v1"_qs))
        return 3;
    Keychain::mirror("x", u"backup.accounts"_qs);
    Keychain::flush();
    if (Keychain::get(u"backup.accounts"_qs))
        return 4;
    printf("%lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}

// Child mode "--stall": owns the Secret Service's name on the session bus and never answers.
class Swallow : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

// Serves `service` as the Secret Service on the session bus until killed; says "ready" once
// it owns the name.
int serveSecrets(QCoreApplication &app, QDBusVirtualObject &service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(u"/"_qs, &service, QDBusConnection::SubPath)
        || !bus.registerService(u"org.freedesktop.secrets"_qs))
        return 1;
    printf("ready\n");
    fflush(stdout);
    return app.exec();
}

int childStall(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Swallow swallow;
    return serveSecrets(app, swallow);
}

// Child mode "--stalled": the keychain against a service that never answers.
int childStalled(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    if (Keychain::get(u"session.v1"_qs))
        return 1;
    const qint64 first = timer.restart();
    if (Keychain::set("x", u"session.v1"_qs) || Keychain::get(u"session.v1"_qs))
        return 2;
    Keychain::mirror("x", u"backup.accounts"_qs);
    Keychain::flush();
    const qint64 later = timer.elapsed();
    printf("%lld %lld\n", static_cast<long long>(first), static_cast<long long>(later));
    // After the first time-out the service counts as gone: no further call waits.
    return later < 1000 ? 0 : 3;
}

// Child mode "--locked <answer>": a Secret Service whose one item (a binary "secret" for any
// account) is in a locked collection. Unlocking it asks for a prompt, which the user accepts,
// dismisses or leaves open ("accept", "dismiss", "ignore"). Prints "ready", and "dismissed"
// when the client takes its prompt back.
class LockedService : public QDBusVirtualObject {
public:
    explicit LockedService(QByteArray answer) : answer(std::move(answer)) {}
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        const QString item = u"/org/freedesktop/secrets/collection/login/1"_qs;
        const QString prompt = u"/org/freedesktop/secrets/prompt/1"_qs;
        using Paths = QList<QDBusObjectPath>;
        QDBusMessage reply = m.createReply();
        const QString member = m.member();
        if (member == u"OpenSession"_qs) {
            reply << QVariant::fromValue(QDBusVariant(QString())) << QVariant::fromValue(QDBusObjectPath(u"/s/1"_qs));
        } else if (member == u"SearchItems"_qs) {
            const auto attrs = qdbus_cast<QMap<QString, QString>>(m.arguments().value(0));
            Paths found;
            if (attrs.value(u"type"_qs) != u"plaintext"_qs)
                found << QDBusObjectPath(item);
            reply << QVariant::fromValue(unlocked ? found : Paths()) << QVariant::fromValue(unlocked ? Paths() : found);
        } else if (member == u"Unlock"_qs) {
            reply << QVariant::fromValue(Paths()) << QVariant::fromValue(QDBusObjectPath(prompt));
        } else if (member == u"Prompt"_qs) {
            bus.send(reply);
            if (answer == "ignore")
                return true;
            unlocked = answer == "accept";
            QDBusMessage done = QDBusMessage::createSignal(prompt, u"org.freedesktop.Secret.Prompt"_qs, u"Completed"_qs);
            done << !unlocked
                 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(unlocked ? Paths{QDBusObjectPath(item)} : Paths())));
            bus.send(done);
            return true;
        } else if (member == u"Dismiss"_qs) {
            printf("dismissed\n");
            fflush(stdout);
        } else if (member == u"GetSecret"_qs && unlocked) {
            QDBusArgument secret;
            secret.beginStructure();
            secret << m.arguments().value(0).value<QDBusObjectPath>() << QByteArray() << QByteArray("secret").toBase64()
                   << u"text/plain"_qs;
            secret.endStructure();
            reply << QVariant::fromValue(secret);
        } else {
            reply = m.createErrorReply(u"org.freedesktop.Secret.Error.IsLocked"_qs, u"locked"_qs);
        }
        bus.send(reply);
        return true;
    }

private:
    QByteArray answer;
    bool unlocked = false;
};

int childLocked(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    LockedService service(argc > 2 ? QByteArray(argv[2]) : QByteArray());
    return serveSecrets(app, service);
}

// Child mode "--read-locked": reads an account from that service; prints what it got.
int childReadLocked(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const std::optional<QByteArray> value = Keychain::get(u"session.v1"_qs);
    printf("%s\n", value ? value->constData() : "absent");
    return 0;
}

bool secretServiceRunning() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs,
                                                    u"org.freedesktop.DBus"_qs, u"NameHasOwner"_qs);
    m << u"org.freedesktop.secrets"_qs;
    const QDBusMessage reply = bus.call(m, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Runs secret-tool (libsecret's own client) with `input` on its standard input; its output,
// or null when it failed.
QByteArray secretTool(const QStringList &args, const QByteArray &input = {}) {
    QProcess tool;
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

QString defaultCollection() {
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_qs, u"/org/freedesktop/secrets"_qs,
                                                    u"org.freedesktop.Secret.Service"_qs, u"ReadAlias"_qs);
    m << u"default"_qs;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
    return qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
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

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

}  // namespace

class TstKeychain : public QObject {
    Q_OBJECT

private slots:
    void fakeKeepsAbsentAndEmptyApart() {
        auto fake = std::make_shared<InMemoryKeychain>();
        Keychain::setBackendForTesting(fake);
        QVERIFY(!Keychain::get(u"a"_qs));
        QVERIFY(Keychain::set(QByteArray(), u"a"_qs));
        QCOMPARE(Keychain::get(u"a"_qs), std::optional<QByteArray>(QByteArray("")));
        QVERIFY(Keychain::set("one", u"a"_qs));
        QVERIFY(Keychain::set("two", u"a"_qs));
        QCOMPARE(Keychain::get(u"a"_qs), std::optional<QByteArray>("two"));
        QCOMPARE(fake->items.size(), 1);
        Keychain::mirror("mirrored", u"backup.b"_qs);  // writes through with a fake
        Keychain::flush();
        QCOMPARE(fake->items.value(u"backup.b"_qs), QByteArray("mirrored"));
        QVERIFY(Keychain::remove(u"a"_qs));
        QVERIFY(!Keychain::get(u"a"_qs));
        QVERIFY(Keychain::get(u"backup.b"_qs));
        Keychain::setBackendForTesting(nullptr);
    }

    void fakeFailures() {
        auto fake = std::make_shared<InMemoryKeychain>();
        Keychain::setBackendForTesting(fake);
        QVERIFY(Keychain::set("kept?", u"a"_qs));
        fake->failReads = true;
        QVERIFY(!Keychain::get(u"a"_qs));
        fake->failReads = false;
        fake->failWrites = true;
        // The delete happens before the add fails, as with the real keychain.
        QVERIFY(!Keychain::set("new", u"a"_qs));
        QVERIFY(!Keychain::get(u"a"_qs));
        QVERIFY(!Keychain::remove(u"a"_qs));
        Keychain::setBackendForTesting(nullptr);
    }

    void realSecretService() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString p = u"tst."_qs + QUuid::createUuid().toString(QUuid::WithoutBraces) + u"."_qs;

        QVERIFY(!Keychain::get(p + u"never"_qs));  // never written: absent

        QVERIFY(Keychain::set(QByteArray(), p + u"empty"_qs));
        const std::optional<QByteArray> empty = Keychain::get(p + u"empty"_qs);
        QVERIFY(empty);  // empty, not absent
        QVERIFY(empty->isEmpty());

        QVERIFY(Keychain::set("first", p + u"A"_qs));
        QVERIFY(Keychain::set(QByteArray("se\0c\xffnd", 7), p + u"A"_qs));
        QCOMPARE(Keychain::get(p + u"A"_qs), std::optional<QByteArray>(QByteArray("se\0c\xffnd", 7)));

        // Keys are used as given: no trimming, no case folding.
        QVERIFY(Keychain::set("spaced", p + u"Key "_qs));
        QVERIFY(Keychain::set("lower", p + u"key"_qs));
        QCOMPARE(Keychain::get(p + u"Key "_qs), std::optional<QByteArray>("spaced"));
        QCOMPARE(Keychain::get(p + u"key"_qs), std::optional<QByteArray>("lower"));
        QVERIFY(!Keychain::get(p + u"Key"_qs));

        // Removing one key leaves the others.
        QVERIFY(Keychain::remove(p + u"key"_qs));
        QVERIFY(!Keychain::get(p + u"key"_qs));
        QCOMPARE(Keychain::get(p + u"Key "_qs), std::optional<QByteArray>("spaced"));
        QCOMPARE(Keychain::get(p + u"A"_qs), std::optional<QByteArray>(QByteArray("se\0c\xffnd", 7)));
        QVERIFY(Keychain::remove(p + u"never"_qs));  // removing nothing is fine

        const QByteArray big = randomBytes(2 * 1024 * 1024);
        QVERIFY(Keychain::set(big, p + u"big"_qs));
        QCOMPARE(Keychain::get(p + u"big"_qs), std::optional<QByteArray>(big));

        // Mirrors: only the newest bytes per account reach the keyring, after flush().
        for (int i = 0; i < 5; ++i)
            Keychain::mirror("v" + QByteArray::number(i), p + u"m1"_qs);
        Keychain::mirror("other", p + u"m2"_qs);
        QCOMPARE(Keychain::get(p + u"m1"_qs), std::optional<QByteArray>("v4"));  // seen at once
        Keychain::flush();
        QCOMPARE(Keychain::get(p + u"m1"_qs), std::optional<QByteArray>("v4"));
        QCOMPARE(Keychain::get(p + u"m2"_qs), std::optional<QByteArray>("other"));
        // A direct write wins over a mirror still waiting.
        Keychain::mirror("stale", p + u"m1"_qs);
        QVERIFY(Keychain::set("direct", p + u"m1"_qs));
        Keychain::flush();
        QCOMPARE(Keychain::get(p + u"m1"_qs), std::optional<QByteArray>("direct"));

        // A read started ahead answers the next get(); a change in between makes it read again.
        QVERIFY(Keychain::set("kept", p + u"pre"_qs));
        Keychain::prefetch(p + u"pre"_qs);
        QCOMPARE(Keychain::get(p + u"pre"_qs), std::optional<QByteArray>("kept"));
        Keychain::prefetch(p + u"pre"_qs);
        QVERIFY(Keychain::set("changed", p + u"pre"_qs));
        QCOMPARE(Keychain::get(p + u"pre"_qs), std::optional<QByteArray>("changed"));
        Keychain::prefetch(p + u"pre"_qs);
        Keychain::mirror("mirrored", p + u"pre"_qs);
        QCOMPARE(Keychain::get(p + u"pre"_qs), std::optional<QByteArray>("mirrored"));
        Keychain::flush();
        Keychain::prefetch(p + u"pre"_qs);
        QVERIFY(Keychain::remove(p + u"pre"_qs));
        QVERIFY(!Keychain::get(p + u"pre"_qs));
        Keychain::prefetch(p + u"never"_qs);
        QVERIFY(!Keychain::get(p + u"never"_qs));
        // The early listener hears a found value before get() returns it, and nothing for an
        // absent one.
        QVERIFY(Keychain::set("heard", p + u"pre"_qs));
        std::atomic<int> heardCalls{0};
        QByteArray heard;
        Keychain::prefetch(p + u"pre"_qs, [&](const std::optional<QByteArray> &bytes) {
            heard = bytes.value_or("absent");
            ++heardCalls;
        });
        Keychain::prefetch(p + u"never"_qs, [&](const std::optional<QByteArray> &) { ++heardCalls; });
        QCOMPARE(Keychain::get(p + u"pre"_qs), std::optional<QByteArray>("heard"));
        QVERIFY(!Keychain::get(p + u"never"_qs));
        QCOMPARE(heardCalls.load(), 1);
        QCOMPARE(heard, QByteArray("heard"));
        QVERIFY(Keychain::remove(p + u"pre"_qs));

        for (const char *k : {"empty", "A", "Key ", "big", "m1", "m2"})
            QVERIFY(Keychain::remove(p + QLatin1String(k)));
        QVERIFY(!Keychain::get(p + u"A"_qs));
    }

    // Items written by QtKeychain's libsecret back end (here by secret-tool with the same
    // attributes, as README tells users to add a key) are read, and ours are read by it.
    void readsItemsWrittenTheQtKeychainWay_data() {
        QTest::addColumn<QStringList>("types");         // items stored for the account, in order
        QTest::addColumn<QList<QByteArray>>("stored");  // their secrets as secret-tool gets them
        QTest::addColumn<QByteArray>("expected");
        const QByteArray binary("se\0c\xffnd", 7);
        QTest::newRow("base64") << QStringList{u"base64"_qs} << QList<QByteArray>{binary.toBase64()} << binary;
        QTest::newRow("plaintext") << QStringList{u"plaintext"_qs} << QList<QByteArray>{"sk-ant-key"}
                                   << QByteArray("sk-ant-key");
        QTest::newRow("text item first") << QStringList{u"base64"_qs, u"plaintext"_qs}
                                         << QList<QByteArray>{QByteArray("binary").toBase64(), "text"}
                                         << QByteArray("text");
    }

    void readsItemsWrittenTheQtKeychainWay() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        QFETCH(QStringList, types);
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QByteArray, expected);
        const QString account = u"tst.qtk."_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
        for (int i = 0; i < types.size(); ++i) {
            QVERIFY(!secretTool({u"store"_qs, u"--label=Brimlow"_qs, u"user"_qs, account,
                                 u"server"_qs, u"Brimlow"_qs, u"type"_qs, types[i]},
                                stored[i])
                         .isNull());
        }
        QCOMPARE(Keychain::get(account), std::optional<QByteArray>(expected));
        // A write replaces every item of the account, text items included.
        QVERIFY(Keychain::set("replaced", account));
        QCOMPARE(Keychain::get(account), std::optional<QByteArray>("replaced"));
        QVERIFY(secretTool({u"lookup"_qs, u"user"_qs, account, u"server"_qs, u"Brimlow"_qs, u"type"_qs, u"plaintext"_qs})
                    .isNull());
        QVERIFY(Keychain::remove(account));
        QVERIFY(itemsOf(account).isEmpty());
    }

    void writesItemsTheQtKeychainWay() {
        if (!secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QString account = u"tst.qtk."_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray bytes = randomBytes(64);
        QVERIFY(Keychain::set(bytes, account));
        // What QtKeychain looks up: user, server and type=base64, the secret in Base64.
        const QByteArray found =
            secretTool({u"lookup"_qs, u"user"_qs, account, u"server"_qs, u"Brimlow"_qs, u"type"_qs, u"base64"_qs});
        QCOMPARE(QByteArray::fromBase64(found.trimmed()), bytes);
        // Its label, attributes and collection, as libsecret stores them for QtKeychain.
        const QList<QDBusObjectPath> items = itemsOf(account);
        QCOMPARE(items.size(), 1);
        const QString collection = defaultCollection();
        QVERIFY(!collection.isEmpty() && collection != u"/"_qs);
        QVERIFY2(items[0].path().startsWith(collection + u"/"_qs), qPrintable(items[0].path()));
        QCOMPARE(itemProperty(items[0], u"Label"_qs).toString(), u"Brimlow"_qs);
        const QMap<QString, QString> expected{{u"user"_qs, account},
                                              {u"server"_qs, u"Brimlow"_qs},
                                              {u"type"_qs, u"base64"_qs},
                                              {u"xdg:schema"_qs, u"org.qt.keychain"_qs}};
        const auto attributes = qdbus_cast<QMap<QString, QString>>(itemProperty(items[0], u"Attributes"_qs));
        QCOMPARE(attributes, expected);
        // An item QtKeychain deletes (by user and server) is gone for us too.
        QVERIFY(!secretTool({u"clear"_qs, u"user"_qs, account, u"server"_qs, u"Brimlow"_qs}).isNull());
        QVERIFY(!Keychain::get(account));
    }

    // An item in a locked collection is unlocked through the service's prompt, within the
    // read's time-out; a prompt dismissed or left open gives absent, and one left open is
    // taken back.
    void lockedCollectionPrompts_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("takenBack");
        QTest::newRow("accepted") << QByteArray("accept") << QByteArray("secret") << false;
        QTest::newRow("dismissed") << QByteArray("dismiss") << QByteArray("absent") << false;
        QTest::newRow("left open") << QByteArray("ignore") << QByteArray("absent") << true;
    }

    void lockedCollectionPrompts() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, read);
        QFETCH(bool, takenBack);
        QProcess daemon;
        daemon.start(u"dbus-daemon"_qs, {u"--session"_qs, u"--nofork"_qs, u"--nopidfile"_qs, u"--print-address=1"_qs});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            QSKIP("dbus-daemon cannot be started here");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, QString::fromLatin1(daemon.readLine().trimmed()));
        QProcess service;
        service.setProcessEnvironment(env);
        service.start(QCoreApplication::applicationFilePath(), {u"--locked"_qs, QString::fromLatin1(answer)});
        QVERIFY(service.waitForReadyRead(10000));
        QCOMPARE(service.readLine().trimmed(), QByteArray("ready"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--read-locked"_qs});
        const bool finished = child.waitForFinished(30000);
        QByteArray heard;
        QTRY_VERIFY(!takenBack || (heard += service.readAllStandardOutput()).contains("dismissed"));
        service.kill();
        service.waitForFinished();
        daemon.kill();
        daemon.waitForFinished();
        QVERIFY2(finished, "the keychain hung on a prompt");
        QCOMPARE(child.readAllStandardOutput().trimmed(), read);
    }

    void stalledServiceTimesOutOnce() {
        QProcess daemon;
        daemon.start(u"dbus-daemon"_qs, {u"--session"_qs, u"--nofork"_qs, u"--nopidfile"_qs, u"--print-address=1"_qs});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            QSKIP("dbus-daemon cannot be started here");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, QString::fromLatin1(daemon.readLine().trimmed()));
        QProcess stall;
        stall.setProcessEnvironment(env);
        stall.start(QCoreApplication::applicationFilePath(), {u"--stall"_qs});
        QVERIFY(stall.waitForReadyRead(10000));
        QCOMPARE(stall.readLine().trimmed(), QByteArray("ready"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--stalled"_qs});
        const bool finished = child.waitForFinished(30000);
        stall.kill();
        stall.waitForFinished();
        daemon.kill();
        daemon.waitForFinished();
        QVERIFY2(finished, "the keychain hung on a service that does not answer");
        const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        qInfo("first call gave up after %s ms, later calls took %s ms", times.value(0).constData(),
              times.value(1).constData());
    }

    void noSessionBusFailsQuickly() {
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);
        env.remove(u"DISPLAY"_qs);
        env.remove(u"WAYLAND_DISPLAY"_qs);
        env.insert(u"XDG_RUNTIME_DIR"_qs, runtime.path());  // no user bus socket there
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--no-bus"_qs});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(20000), "the keychain hung without a session bus");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        const qint64 ms = child.readAllStandardOutput().trimmed().toLongLong();
        qInfo("without a bus: all calls answered in %lld ms", static_cast<long long>(ms));
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--no-bus")
        return childWithoutBus(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--stall")
        return childStall(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--stalled")
        return childStalled(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--locked")
        return childLocked(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--read-locked")
        return childReadLocked(argc, argv);
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QMap<QString, QString>>();
    TstKeychain t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain.moc"
