#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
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

int childStall(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Swallow swallow;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(u"/"_qs, &swallow, QDBusConnection::SubPath)
        || !bus.registerService(u"org.freedesktop.secrets"_qs))
        return 1;
    printf("ready\n");
    fflush(stdout);
    return app.exec();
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
    QCoreApplication app(argc, argv);
    TstKeychain t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain.moc"
