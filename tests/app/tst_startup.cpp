// The app's start-up, run as a user would run it: whole processes on private homes.
// - Libraries that only later screens need (camera and media, the 3D page, label and barcode
//   reading, video frames, dictation, Qt's graphical effects) are not loaded by the first frame,
//   signed in or not.
// - SIGTERM, SIGINT and SIGHUP quit through the normal quit path, so a keychain copy still
//   queued is written before the process ends.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "platform/Keychain.h"

#include <QProcess>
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

}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
    QTemporaryDir runtime;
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
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This process's keychain stays out of the way until the quit test reads the copy.
        platform::Keychain::setBackendForTesting(std::make_shared<platform::InMemoryKeychain>());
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
    void laterLibrariesAreNotLoadedByTheFirstFrame() {
        QFETCH(bool, signedIn);
        QTemporaryDir fresh;
        QProcessEnvironment env = environment(signedIn ? shellHome : fresh.path());
        env.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("exit"));
        env.insert(QStringLiteral("BRIMLOW_REPORT_LIBRARIES"), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BRIMLOW_APP_PATH), {});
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
        p.start(QStringLiteral(BRIMLOW_APP_PATH), {});
        const qint64 pid = p.processId();
        QByteArray seen;
        QVERIFY2(waitForLine(p, "first-frame-monotonic-ns", &seen), seen.constData());
        // The keyring stops answering, so the copy queued now is still waiting at the signal.
        const qint64 keyring = session.keyringPid();
        QVERIFY(::kill(pid_t(keyring), SIGSTOP) == 0);
        const bool queued = waitForLine(p, "mirror-probe-queued", &seen);
        ::kill(pid_t(pid), signal);
        QThread::msleep(300);
        ::kill(pid_t(keyring), SIGCONT);
        QVERIFY2(queued, seen.constData());
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        platform::Keychain::setBackendForTesting(nullptr);  // the private keyring, read directly
        const std::optional<QByteArray> copy = platform::Keychain::get(account);
        platform::Keychain::setBackendForTesting(std::make_shared<platform::InMemoryKeychain>());
        QCOMPARE(copy.value_or("(absent)"), "probe " + QByteArray::number(pid));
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
