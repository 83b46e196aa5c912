/*
 * Checks that the configuration is built in layers: built-in values first, then config.json in the
 * app's config folder, then environment variables, each overriding the one before. Every test
 * prepares its sources, calls reload() and compares what get() returns. Log output goes into one
 * shared list, which is searched for the planted secrets when the run ends. Files and variables
 * are cleared after each test, because they would otherwise carry over into the next reload().
 */
#include "platform/data/DocumentStoreProblems.h"
#include "platform/settings/Config.h"
#include "support/StoreProblemsReset.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

namespace {

QStringList messages;
// The two tokens differ, so a comparison shows which source won.
const char *const tokenInFile = "FILETOKEN0123456789abcdefABCDEF01";
const char *const tokenInEnv = "ENVTOKEN0123456789abcdefABCDEF012";
const char *const keyInFile = "anon-key-from-file";

// Takes the place of Qt Test's own handler, so messages are stored here and not printed.
void collect(QtMsgType, const QMessageLogContext &, const QString &text) {
    messages.append(text);
}

// Replaces the whole file. The QFile closes on return, so the bytes are on disk before the caller
// reloads.
void writeConfig(const QByteArray &bytes) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // QFile creates no missing folders, and the test location may not exist yet.
    QDir().mkpath(dir);
    QFile f(dir + u"/config.json"_qs);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Takes the names from Config itself, so a key added there is cleared here too.
void unsetEnvironment() {
    for (const platform::Config::EnvironmentKey &key : platform::Config::environmentKeys())
        qunsetenv(key.name);
}

}  // namespace

class TstConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Must come before any path is looked up: it redirects the standard locations, so the
        // writes and removals below miss the user's real config.json.
        QStandardPaths::setTestModeEnabled(true);
        // Variables inherited from the shell would override both the file and the built-in values.
        unsetEnvironment();
        qInstallMessageHandler(collect);
    }

    void cleanup() {
        unsetEnvironment();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/config.json"_qs);
    }

    void cleanupTestCase() {
        // Restores Qt's default handler first, so nothing is appended to the list while the loop
        // walks it.
        qInstallMessageHandler(nullptr);
        // Whatever was logged along the way, no secret was in it.
        for (const QString &m : std::as_const(messages)) {
            QVERIFY2(!m.contains(QLatin1String(tokenInFile)) && !m.contains(QLatin1String(tokenInEnv))
                         && !m.contains(QLatin1String(keyInFile)),
                     qPrintable(m));
        }
    }

    void buildDefaultsWithoutFile() {
        platform::Config::reload();
        const platform::AppConfig &c = platform::Config::get();
        QCOMPARE(c.backendBaseUrl, QUrl(QStringLiteral(BRIMLOW_TEST_DEFAULT_BACKEND_URL)));
        QCOMPARE(c.appGroupId, QStringLiteral(BRIMLOW_TEST_DEFAULT_APP_GROUP_ID));
        QVERIFY(c.clientToken.isEmpty());  // no built-in secret
        QVERIFY(c.supabaseAnonKey.isEmpty());
        // The path is filled in even when no file exists there.
        QVERIFY(c.configFilePath.endsWith(u"/config.json"_qs));
    }

    void fileThenEnvironment() {
        QJsonObject o;
        o.insert(u"backendBaseURL"_qs, u"https://file.example:8443"_qs);
        o.insert(u"clientToken"_qs, QLatin1String(tokenInFile));
        o.insert(u"SupabaseURL"_qs, u"https://proj.supabase.co"_qs);
        o.insert(u"SupabaseAnonKey"_qs, QLatin1String(keyInFile));
        o.insert(u"AppGroupID"_qs, u"group.file"_qs);
        o.insert(u"extraCAFile"_qs, u"/tmp/ca.pem"_qs);
        // A number where an address is expected; the other keys of the file must still be taken.
        o.insert(u"probeURL"_qs, 5);
        writeConfig(QJsonDocument(o).toJson());
        platform::Config::reload();
        {
            // The block ends this reference before the second reload(); the values are fetched
            // afresh after it.
            const platform::AppConfig &c = platform::Config::get();
            QCOMPARE(c.backendBaseUrl, QUrl(u"https://file.example:8443"_qs));
            QCOMPARE(c.clientToken, QLatin1String(tokenInFile));
            QCOMPARE(c.supabaseUrl, u"https://proj.supabase.co"_qs);
            QCOMPARE(c.supabaseAnonKey, QLatin1String(keyInFile));
            QCOMPARE(c.appGroupId, u"group.file"_qs);
            QCOMPARE(c.extraCaFile, u"/tmp/ca.pem"_qs);
            // A key of the wrong type keeps the default.
            QCOMPARE(c.probeUrl, QUrl(QStringLiteral(BRIMLOW_TEST_DEFAULT_PROBE_URL)));
        }
        qputenv("BRIMLOW_CLIENT_TOKEN", tokenInEnv);
        qputenv("BRIMLOW_BACKEND_URL", "https://env.example:8443");
        qputenv("BRIMLOW_APP_GROUP_ID", "");  // set but empty still overrides
        platform::Config::reload();
        const platform::AppConfig &c = platform::Config::get();
        QCOMPARE(c.clientToken, QLatin1String(tokenInEnv));
        QCOMPARE(c.backendBaseUrl, QUrl(u"https://env.example:8443"_qs));
        QCOMPARE(c.appGroupId, QString());
        // No variable was set for this key, so the file's value shows through: overriding works
        // key by key, not as a whole.
        QCOMPARE(c.supabaseAnonKey, QLatin1String(keyInFile));
    }

    // A file that cannot be used leaves the built-in values, is told (naming the file, never
    // what it holds) and is left as it is; a pipe or a folder in its place never holds the read.
    void unusableFileIsToldAndLeft_data() {
        QTest::addColumn<int>("how");  // testsupport::Unreadable, or -1: malformed, -2: too large
        QTest::addColumn<QString>("reason");
        QTest::newRow("malformed") << -1 << u"It is not a JSON object"_qs;
        QTest::newRow("too large") << -2 << u"It is larger than 1 MB"_qs;
        QTest::newRow("folder") << int(testsupport::Unreadable::Folder) << u"A folder stands where"_qs;
        QTest::newRow("pipe") << int(testsupport::Unreadable::Pipe) << u"Something other than a file"_qs;
    }
    void unusableFileIsToldAndLeft() {
        QFETCH(int, how);
        QFETCH(QString, reason);
        platform::StoreProblems &problems = *platform::StoreProblems::instance();
        // The problems object is shared by the process; without this, an earlier row's report
        // could satisfy the checks below.
        testsupport::forgetStoreProblems();
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/config.json"_qs;
        // The malformed text breaks off after a complete token, so an empty token later proves
        // nothing was salvaged. The large one is valid JSON: 52 bytes plus 1,048,576 spaces, just
        // over the limit, so only its size can rule it out.
        if (how == -1)
            writeConfig(QByteArray("{\"clientToken\": \"") + tokenInFile + "\", ");
        else if (how == -2)
            writeConfig(QByteArray("{\"clientToken\": \"") + tokenInFile + "\"}" + QByteArray(1 << 20, ' '));
        else
            QVERIFY(testsupport::putUnreadable(path, testsupport::Unreadable(how)));
        // Makes first() below a message from this reload.
        messages.clear();
        QElapsedTimer timer;
        timer.start();
        platform::Config::reload();
        // Opening a pipe for reading normally waits for a writer.
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(platform::Config::get().clientToken.isEmpty());
        QCOMPARE(platform::Config::get().backendBaseUrl, QUrl(QStringLiteral(BRIMLOW_TEST_DEFAULT_BACKEND_URL)));
        QVERIFY(!messages.isEmpty() && messages.first().contains(path));
        QVERIFY(problems.pending());
        QCOMPARE(problems.title(), u"The configuration couldn't be read"_qs);
        QVERIFY2(problems.message().contains(reason) && problems.message().contains(path), qPrintable(problems.message()));
        if (how >= 0)
            QVERIFY(testsupport::stillUnreadable(path, testsupport::Unreadable(how)));
        else
            QVERIFY(QFileInfo(path).isFile());
        // The first call removes a file or pipe, the second a folder, which cleanup() would leave
        // behind.
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
