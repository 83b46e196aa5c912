// The app's start-up, run as a user would run it: whole processes on private homes.
// - Libraries that only later screens need (camera and media, the 3D page, label and barcode
//   reading, video frames, dictation, Qt's graphical effects) are not loaded by the first frame,
//   signed in or not.
// - SIGTERM, SIGINT and SIGHUP quit through the normal quit path, so a keychain copy still
//   queued is written before the process ends.
// - One app per data folder: a second start hands over to the running app and exits without
//   writing; the commands still run beside the app; a killed app keeps no start out.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "lock/AppInstance.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "support/SocketDir.h"

#include <QDirIterator>
#include <QLockFile>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

// Path fragments of the libraries that must wait for the screen that uses them.
const char *const laterLibraries[] = {
    "libQt6Multimedia", "/multimedia/", "/QtMultimedia/",      // camera, video, microphone
    "libQt6WebEngine", "/QtWebEngine/",                         // the 3D exercise page
    "libtesseract", "libopencv_", "libZXing", "libzbar",        // food label and barcode reading
    "libavcodec", "libavformat", "libswscale", "libavutil",     // video frames
    "libpocketsphinx", "libsphinxbase",                         // dictation
    "libQt6ShaderTools", "/GraphicalEffects/",                  // Qt's graphical effects and their shader compiler
};

void insertHome(QProcessEnvironment &env, const QString &home) {
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
}

// Reads the process's stderr until a line starting with `prefix`; every line read so far is
// appended to *seen.
bool waitForLine(QProcess &p, const QByteArray &prefix, QByteArray *seen, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            seen->append(line);
            if (line.startsWith(prefix))
                return true;
        }
        if (deadline.hasExpired() || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// Whether the process catches `signal` (its SigCgt mask); false once it has ended.
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Every file under `folder` with its size and time of change.
QStringList snapshot(const QString &folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

struct Finished {
    int exitCode = -1;
    QByteArray err;
};

Finished runToEnd(const QProcessEnvironment &env, const QStringList &args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRIMLOW_APP_PATH), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
    SocketDir runtime;  // the bus, the keyring and the apps keep their sockets here
    QString shellHome;  // the signed-in long-time user; this process's own home
    bench::PrivateSession session;

    QProcessEnvironment environment(const QString &home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        insertHome(env, home);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private slots:
    void initTestCase() {
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());  // the apps' own, for their socket
        // This process's keychain stays out of the way until the quit test reads the copy.
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        qint64 bytes = 0;
        QVERIFY(bench::prepareLongTimeUser(false, &bytes));
        shellHome = qEnvironmentVariable("HOME");
        // A bus and keyring of our own: the quit test pauses the keyring.
        QVERIFY(session.start(runtime.path()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", session.address.toUtf8());
    }

    void laterLibrariesAreNotLoadedByTheFirstFrame_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("sign-in screen, fresh home") << false;
        QTest::newRow("signed-in shell, large document") << true;
    }
    // The product prints no library list: brimlow-dev --app runs the same start with a probe
    // that does. It needs the product's libraries but the shield viewer's (Qt Core and Gui only).
    void laterLibrariesAreNotLoadedByTheFirstFrame() {
        QFETCH(bool, signedIn);
        QTemporaryDir fresh;
        QProcessEnvironment env = environment(signedIn ? shellHome : fresh.path());
        env.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("exit"));
        env.insert(QStringLiteral("BRIMLOW_REPORT_LIBRARIES"), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BRIMLOW_DEV_PATH), {QStringLiteral("--app")});
        QVERIFY(p.waitForFinished(120000));
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("first-frame-monotonic-ns"), err.constData());
        QStringList mapped, early;
        for (const QByteArray &line : err.split('\n')) {
            if (!line.startsWith("first-frame-library "))
                continue;
            const QString path = QString::fromUtf8(line.mid(20));
            mapped << path;
            for (const char *fragment : laterLibraries) {
                if (path.contains(QLatin1String(fragment)))
                    early << path;
            }
        }
        QVERIFY2(mapped.size() > 10, "the app reported no libraries");  // the report itself works
        QVERIFY2(early.isEmpty(), qPrintable(early.join(QLatin1Char('\n'))));
    }

    void quitSignalsWriteTheQueuedKeychainCopy_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP (logout)") << int(SIGHUP);
    }
    void quitSignalsWriteTheQueuedKeychainCopy() {
        QFETCH(int, signal);
        const QString account = QStringLiteral("test.quit-probe.%1").arg(signal);
        QTemporaryDir fresh;
        QProcessEnvironment env = environment(fresh.path());
        env.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QStringLiteral("BRIMLOW_DEV_MIRROR_PROBE"), account);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(BRIMLOW_DEV_PATH), {QStringLiteral("--app")});
        const qint64 pid = p.processId();
        QByteArray seen;
        // The keyring has answered the launch: a read still open when it stops would count as
        // waiting on the user, and quitting does not wait for that.
        QVERIFY2(waitForLine(p, "mirror-probe-ready", &seen), seen.constData());
        // The keyring stops answering, so the copy queued now is still waiting at the signal.
        const qint64 keyring = session.keyringPid();
        QVERIFY(::kill(pid_t(keyring), SIGSTOP) == 0);
        p.write("queue\n");
        const bool queued = waitForLine(p, "mirror-probe-queued", &seen);
        ::kill(pid_t(pid), signal);
        // Let the keyring go once the app has begun quitting: it lets go of its quit signals then.
        QVERIFY(QTest::qWaitFor([&] { return !catches(pid, signal); }, 30000));
        ::kill(pid_t(keyring), SIGCONT);
        QVERIFY2(queued, seen.constData());
        QVERIFY(p.waitForFinished(30000));
        seen += p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        // The private keyring, read directly. Its answer is waited for however long it takes
        // (this process's first question opens its connection to the keyring).
        platform::Keychain::setBackend(nullptr);
        auto copy = std::make_shared<std::optional<std::optional<QByteArray>>>();
        platform::Keychain::readBytes(account, this, [copy](const std::optional<QByteArray> &bytes) { *copy = bytes; });
        const bool answered = QTest::qWaitFor([&] { return copy->has_value(); }, 120000);
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        QVERIFY(answered);
        QVERIFY2(copy->value().value_or("(absent)") == "probe " + QByteArray::number(pid), seen.constData());
    }

    // The running app is this process (same home and names): it holds the lock and answers
    // on the socket. The signed-in user's start would write at once; the second start only
    // asks this one to come to the front.
    void secondStartHandsOverAndWritesNothing() {
        QLockFile running(platform::applicationSupportDir() + QStringLiteral("/running.lock"));
        QVERIFY(running.tryLock(0));
        auto listener = std::make_unique<lock::AppInstance::Listener>();
        QVERIFY(listener->listen());
        QSignalSpy raised(listener.get(), &lock::AppInstance::Listener::raiseRequested);
        const QStringList before = snapshot(shellHome);

        QProcess second;
        second.setProcessEnvironment(environment(shellHome));
        second.start(QStringLiteral(BRIMLOW_APP_PATH), {});
        QVERIFY(second.waitForStarted());
        // The socket is answered from this loop.
        QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
        const QByteArray err = second.readAllStandardError();
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(err.contains("Steadfell is already running; its window was brought to the front."), err.constData());
        QCOMPARE(raised.count(), 1);
        QCOMPARE(snapshot(shellHome), before);

        // Nobody answering (the app has not opened its socket yet, or is stuck): it still exits.
        listener.reset();
        const Finished unanswered = runToEnd(environment(shellHome), {});
        QCOMPARE(unanswered.exitCode, 1);
        QVERIFY2(unanswered.err.contains("Steadfell is already running (process "), unanswered.err.constData());
        QCOMPARE(snapshot(shellHome), before);
    }

    // Real apps: one running on a fresh home; the commands run beside it, an app on another
    // home starts, a second start on its own home is handed over, and once it is killed
    // (lock and socket left behind) the next start shows its first frame.
    void oneAppPerDataFolder() {
        QTemporaryDir home, otherHome, shot;
        QProcessEnvironment env = environment(home.path());
        QProcessEnvironment firstEnv = env;
        firstEnv.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        QProcess first;
        first.setProcessEnvironment(firstEnv);
        first.setReadChannel(QProcess::StandardError);
        first.start(QStringLiteral(BRIMLOW_APP_PATH), {});
        QByteArray seen;
        QVERIFY2(waitForLine(first, "first-frame-monotonic-ns", &seen), seen.constData());

        const QList<QStringList> beside = {
            {QStringLiteral("intent"), QStringLiteral("get-lock-status")},
            {QStringLiteral("shield-state")},
            {QStringLiteral("shield-view"), QStringLiteral("application"), QStringLiteral("--screenshot"),
             shot.filePath(QStringLiteral("shield.png"))},
        };
        for (const QStringList &args : beside) {
            const Finished r = runToEnd(env, args);
            QVERIFY2(r.exitCode == 0, qPrintable(args.join(QLatin1Char(' ')) + QLatin1Char('\n') + QString::fromUtf8(r.err)));
        }

        const Finished second = runToEnd(env, {});
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.err.contains("brought to the front"), second.err.constData());

        QProcessEnvironment other = environment(otherHome.path());
        other.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("exit"));
        const Finished elsewhere = runToEnd(other, {});
        QCOMPARE(elsewhere.exitCode, 0);
        QVERIFY2(elsewhere.err.contains("first-frame-monotonic-ns"), elsewhere.err.constData());

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QProcessEnvironment next = env;
        next.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("exit"));
        const Finished after = runToEnd(next, {});
        QCOMPARE(after.exitCode, 0);
        QVERIFY2(after.err.contains("first-frame-monotonic-ns"), after.err.constData());
    }
};

int main(int argc, char **argv) {
    // Before the application object: this process's home (the signed-in user's) is private.
    // The session bus address is set once the test's own bus is up.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home.path());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
