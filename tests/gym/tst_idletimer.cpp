// The desktop's keep-awake request on a private session bus: nothing happens where no service
// answers; with a screen-saver service there, one inhibition is held while wanted and let go
// when not, also when it was let go, or its holder went, before the service had answered.
#include "platform/desktop/IdleTimer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QtTest>

namespace {
// Makes `n` calls to the bus itself, each once the one before has answered. The bus answers a
// connection in order, so by then every call made before the last of them has had its answer,
// also one made on an answer to an earlier one (up to n - 1 deep).
bool busRoundTrips(int n) {
    for (int i = 0; i < n; ++i) {
        QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping));
        QSignalSpy answered(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished() && !answered.wait(10000))
            return false;
    }
    return true;
}
}  // namespace

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // While set, Inhibit's answers wait in `held` until answerHeld().
    bool holdAnswers = false;
    QList<std::pair<QDBusMessage, uint>> held;

    void answerHeld(QDBusConnection bus) {
        for (const auto &[call, cookie] : std::as_const(held))
            bus.send(call.createReply(cookie));
        held.clear();
    }
public slots:
    uint Inhibit(const QString &, const QString &reason, const QDBusMessage &call) {
        calls << QStringLiteral("Inhibit ") + reason;
        const uint cookie = uint(calls.size() + 40);
        if (holdAnswers) {
            call.setDelayedReply(true);
            held.append({call, cookie});
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

class TestIdleTimer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
    }

    void nobodyAnswers() {
        auto engine = platform::makeScreenSaverInhibitor();
        engine->setIdleTimerDisabled(true);
        engine->setIdleTimerDisabled(false);
        engine->setIdleTimerDisabled(true);
        // The replies (errors) to the portal and then to the screen saver come and change nothing.
        QVERIFY(busRoundTrips(3));
        engine.reset();
    }

    void screenSaverHoldsOneInhibition() {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-saver"));
        FakeScreenSaver saver;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        auto engine = platform::makeScreenSaverInhibitor();
        engine->setIdleTimerDisabled(true);
        engine->setIdleTimerDisabled(true);
        QTRY_COMPARE(saver.calls, QStringList{"Inhibit Workout in progress"});
        engine->setIdleTimerDisabled(false);
        QTRY_COMPARE(saver.calls.size(), 2);
        QCOMPARE(saver.calls[1], QStringLiteral("UnInhibit 41"));

        // Let go before the answer came: the inhibition is released as soon as it arrives.
        engine->setIdleTimerDisabled(true);
        engine->setIdleTimerDisabled(false);
        QTRY_COMPARE(saver.calls.size(), 4);
        QCOMPARE(saver.calls[3], QStringLiteral("UnInhibit 43"));

        // Gone while holding one: released too.
        engine->setIdleTimerDisabled(true);
        QTRY_COMPARE(saver.calls.size(), 5);
        QVERIFY(busRoundTrips(2));
        engine.reset();
        QTRY_COMPARE(saver.calls.size(), 6);
        QCOMPARE(saver.calls[5], QStringLiteral("UnInhibit 45"));

        // Gone before the answer came: what it grants is let go when it comes.
        saver.holdAnswers = true;
        engine = platform::makeScreenSaverInhibitor();
        engine->setIdleTimerDisabled(true);
        QTRY_COMPARE(saver.calls.size(), 7);
        engine.reset();
        saver.answerHeld(bus);
        QTRY_COMPARE(saver.calls.size(), 8);
        QCOMPARE(saver.calls[7], QStringLiteral("UnInhibit 47"));

        // Gone before even the first request was answered: nothing is asked or held after.
        saver.holdAnswers = false;
        engine = platform::makeScreenSaverInhibitor();
        engine->setIdleTimerDisabled(true);
        engine.reset();
        QVERIFY(busRoundTrips(3));
        QCOMPARE(saver.calls.size(), 8);
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver"));
    }
};

QTEST_GUILESS_MAIN(TestIdleTimer)
#include "tst_idletimer.moc"
