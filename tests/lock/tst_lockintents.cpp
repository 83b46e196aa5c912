// The Shortcuts intents as separate processes of the real executable, answering from a
// settings file that this process wrote.
#include "lock/AppInstance.h"
#include "lock/LockIntents.h"
#include "lock/ShieldController.h"
#include "lockrules/LockTestEnv.h"
#include "support/SocketDir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace lock;
using locktest::local;
namespace LockSettings = lockrules::LockSettings;

namespace {

// The exit code starts at -1, a value apart from the 0, 1 and 2 that the tests expect, so a
// crashed process cannot pass for an answer.
struct Run {
    int exitCode = -1;
    QString out;
};

}  // namespace

// Writes the lock settings in this process, starts the executable with a frozen time and compares
// its exit code and output. Where an intent should bring the app forward, this process plays the
// running app: it listens on the instance socket and counts the requests to be raised. Both sides
// find the settings and the socket through the environment set up in initTestCase, which the child
// inherits.
class TstLockIntents : public QObject {
    Q_OBJECT
    std::unique_ptr<SocketDir> runtime;
    std::unique_ptr<locktest::IsolatedHome> home;

    // Runs `brimlow <args>` at the given local time (frozen) in the isolated home.
    Run run(const QStringList &args, const QString &now) {
        QProcess p;
        // Read anew for each run, so the child also gets a runtime folder that a test has switched
        // to meanwhile.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIMLOW_NOW"), now);
        // Without the freeze the clock would run on while the process starts, and the row at
        // 16:59:59 could slip past 17:00.
        env.insert(QStringLiteral("BRIMLOW_NOW_FROZEN"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(QStringLiteral(BRIMLOW_EXECUTABLE), args);
        // The waiting macro leaves its function with a bare return when it fails, which would not
        // compile in one that returns a Run. Inside the lambda the failure is still recorded.
        Run r;
        // Keep this process's event loop running: it may be the "running app" being raised.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 30000); }();
        if (p.exitStatus() == QProcess::NormalExit)
            r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return r;
    }

private slots:
    // The socket folder is made before the isolated home changes the environment, and exported
    // after it, so the home's setup cannot replace the value.
    void initTestCase() {
        runtime = std::make_unique<SocketDir>();  // in the caller's runtime folder, if short
        QVERIFY(runtime->isValid());
        home = locktest::setUpProcess();
        // The app's socket is in the runtime folder: a short one, however long TMPDIR is.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    void init() { locktest::clearLockSettings(); }

    void lockStatus_data() {
        QTest::addColumn<bool>("strong");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("locked");
        const QString longAgo = "2026-01-01 09:00:00";
        // With the strong lock off the intents answer FREE, even at a moment when the 17:00 rule
        // by itself would lock.
        QTest::newRow("strong lock off, rule locked") << false << longAgo << "" << false << false << "2026-03-10T17:00:00" << false;
        QTest::newRow("credited") << true << longAgo << "2026-03-10 17:00:30" << false << false << "2026-03-10T20:00:00" << false;
        QTest::newRow("17:00:00 without credit") << true << longAgo << "" << false << false << "2026-03-10T17:00:00" << true;
        // Until 17:00 the period that began yesterday at 17:00 still runs, and yesterday's credit
        // pays for it. One second later a new credit would be needed.
        QTest::newRow("16:59:59, yesterday paid") << true << longAgo << "2026-03-09 17:00:00" << false << false << "2026-03-10T16:59:59" << false;
        QTest::newRow("bypass") << true << longAgo << "" << true << false << "2026-03-10T17:00:00" << false;
        // Today's credit would make this FREE, as in the row "credited"; the force flag overrides
        // it.
        QTest::newRow("force lock") << true << longAgo << "2026-03-10 17:00:00" << false << true << "2026-03-10T18:00:00" << true;
        // The lock was enabled at 18:30, after today's 17:00, so no lock start has passed since
        // and nothing is owed until tomorrow.
        QTest::newRow("first, free period") << true << "2026-03-10 18:30:00" << "" << false << false << "2026-03-10T19:00:00" << false;
    }
    void lockStatus() {
        QFETCH(bool, strong);
        QFETCH(QString, enabled);
        QFETCH(QString, credited);
        QFETCH(bool, bypass);
        QFETCH(bool, force);
        QFETCH(QString, now);
        QFETCH(bool, locked);
        LockSettings::setFlag(LockSettings::strongKey, strong);
        LockSettings::setEnabledAt(local(enabled));
        LockSettings::setCreditedLockStart(locktest::maybeLocal(credited));
        LockSettings::setFlag(LockSettings::bypassKey, bypass);
        LockSettings::setFlag(LockSettings::forceLockKey, force);

        // A running app to bring forward, so that a locked check never starts a real one.
        AppInstance::Listener app;
        QVERIFY(app.listen());
        QSignalSpy raised(&app, &AppInstance::Listener::raiseRequested);

        const Run status = run({QStringLiteral("intent"), QStringLiteral("get-lock-status")}, now);
        QCOMPARE(status.out, locked ? QStringLiteral("LOCKED") : QStringLiteral("FREE"));
        QCOMPARE(status.exitCode, locked ? 1 : 0);

        // This intent is called by its title, the one before by its identifier; both forms must be
        // understood. When locked it also raises the app.
        const Run check = run({QStringLiteral("intent"), QStringLiteral("Lock check")}, now);
        QCOMPARE(check.exitCode, locked ? 1 : 0);
        QCOMPARE(check.out, locked ? QStringLiteral("Your apps are locked. Work your problem first.") : QString());
        // The count covers both runs, so reading the status must not raise the app: that would
        // make it 2.
        QCOMPARE(raised.count(), locked ? 1 : 0);
        // Nothing an intent does changes the lock.
        QCOMPARE(LockSettings::flag(LockSettings::forceLockKey), force);
    }

    // Also from a runtime folder too deep for a socket's path (the app then listens on an
    // abstract socket).
    void openTacklewiseRaisesTheRunningApp_data() {
        QTest::addColumn<int>("depth");  // of the runtime folder, in bytes
        QTest::newRow("short runtime folder") << 0;
        QTest::newRow("runtime folder too deep for a socket") << 120;
    }
    void openTacklewiseRaisesTheRunningApp() {
        QFETCH(int, depth);
        // The guard puts the folder back even when a check below leaves the test early; otherwise
        // later tests would look for the socket in the deep folder.
        const QByteArray shortFolder = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", shortFolder); });
        if (depth > 0) {
            QString deep = home->path() + QStringLiteral("/runtime");
            // Adds seven characters a turn until the path has at least 120. A Unix socket's path
            // has room for 108 bytes on Linux, so the socket cannot be a file in there.
            while (deep.size() < depth)
                deep += QStringLiteral("/deeper");
            QVERIFY(QDir().mkpath(deep));
            QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
            QVERIFY(!AppInstance::socketPath().startsWith(u'/'));
        }
        // Created after the folder is switched, so that the listener and the child work out the
        // same address.
        AppInstance::Listener app;
        QVERIFY(app.listen());
        QSignalSpy raised(&app, &AppInstance::Listener::raiseRequested);
        const Run open = run({QStringLiteral("intent"), QStringLiteral("Open Tacklewise")}, QStringLiteral("2026-03-10T12:00:00"));
        QCOMPARE(open.exitCode, 0);
        QCOMPARE(raised.count(), 1);
    }

    // One listener per user; a socket left by an app that died is taken over; anything but
    // the one message is dropped.
    void instanceSocket() {
        const QString path = runtime->filePath(QStringLiteral("probe.instance"));
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        AppInstance::Listener first;
        QVERIFY(first.listen(path));
        // The first listener is alive, so its socket must not be taken for a leftover like the
        // file above.
        AppInstance::Listener second;
        QVERIFY(!second.listen(path));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                 QFile::Permissions());

        QSignalSpy raised(&first, &AppInstance::Listener::raiseRequested);
        QLocalSocket client;
        QSignalSpy closed(&client, &QLocalSocket::disconnected);
        client.connectToServer(path);
        QVERIFY(client.waitForConnected(2000));
        client.write("unlock\n");
        // Waiting for the listener to close the connection first gives the zero below its meaning:
        // the message has been dealt with, not just not yet read.
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(raised.count(), 0);
    }

    // Exit code 2 keeps a mistyped or missing intent apart from 0 for free and 1 for locked, so a
    // script cannot mistake it for a lock state.
    void wrongUsage() {
        QCOMPARE(run({QStringLiteral("intent"), QStringLiteral("unlock-everything")}, QStringLiteral("2026-03-10T12:00:00")).exitCode, 2);
        QCOMPARE(run({QStringLiteral("intent")}, QStringLiteral("2026-03-10T12:00:00")).exitCode, 2);
    }

    void shieldState() {
        LockSettings::setFlag(LockSettings::strongKey, true);
        LockSettings::setEnabledAt(local("2026-01-01 09:00:00"));
        FileManagedSettingsStore store(ShieldController::storeName, ScreenTimePaths::managedSettingsFolder());
        // Puts the shield into the settings file from this process; the child then has to report
        // it from there. No credit is set, so at 17:00 the rule locks as well.
        ShieldController::apply(store);
        const Run r = run({QStringLiteral("shield-state")}, QStringLiteral("2026-03-10T17:00:00"));
        QCOMPARE(r.exitCode, 0);
        const QJsonObject state = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(state.value(QStringLiteral("locked")).toBool(), true);
        QCOMPARE(state.value(QStringLiteral("strongLock")).toBool(), true);
        QCOMPARE(ShieldSettings::fromJson(state.value(QStringLiteral("managedSettings")).toObject()),
                 ShieldController::lockedSettings());
    }
};

QTEST_GUILESS_MAIN(TstLockIntents)
#include "tst_lockintents.moc"
