// The gym store on real files: loading (damaged, unknown level, missing keys, numbers out of
// range, keychain copy, a file that cannot be read), saving, the next workout, the week count
// in two locales, and the minutes.
#include "gym/GymStore.h"
#include "problems/StoreFixture.h"

#include "platform/data/DocumentStoreProblems.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gym;

namespace {

const QString user = QStringLiteral("a/b");
const QString account = QStringLiteral("backup.gym.a/b");

QString filePath() { return StoreFixture::userDir(QStringLiteral("a_b")) + QStringLiteral("/gym.json"); }

QByteArray logJson(const QString &workoutID, const char *level, double date, int seconds, int n = 0) {
    return QStringLiteral(R"({"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E%1","workoutID":"%2","name":"W","level":"%3","date":%4,"seconds":%5})")
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(workoutID, QLatin1String(level))
        .arg(date, 0, 'f', 3)
        .arg(seconds)
        .toUtf8();
}

QByteArray document(const char *level, const QList<QByteArray> &logs) {
    QByteArray out = QByteArray(R"({"level":")") + level + R"(","logs":[)";
    for (int i = 0; i < logs.size(); ++i)
        out += (i ? "," : "") + logs[i];
    return out + "]}";
}

double at(const QDateTime &t) { return platform::Timestamp::fromDateTime(t).seconds; }

// Adds permission bits to paths and puts the old modes back when it goes.
struct ModesRestored {
    QList<std::pair<QByteArray, mode_t>> old;
    void widen(const QString &path, mode_t bits) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0)
            return;
        old.append({native, st.st_mode & 07777});
        ::chmod(native.constData(), (st.st_mode & 07777) | bits);
    }
    ~ModesRestored() {
        for (const auto &[path, mode] : old)
            ::chmod(path.constData(), mode);
    }
};

}  // namespace

namespace {
QByteArray writtenBefore(const QString &name) {
    QFile f(QFINDTESTDATA(QStringLiteral("data/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestGymStore : public QObject {
    Q_OBJECT
    StoreFixture fx;

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    void init() {
        fx.setUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { fx.tearDown(); }

    void firstLaunchWritesNothing() {
        GymStore store(user);
        QCOMPARE(store.data(), GymData());
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(store.filePath(), filePath());  // slashes become underscores in the folder
        QCOMPARE(store.backupAccount(), account);  // and stay in the keychain account
    }

    void changesAreSavedToFileAndKeychain() {
        GymStore store(user);
        QSignalSpy changed(&store, &GymStore::dataChanged);
        store.setLevel(GymLevel::high);
        store.log(*GymLibrary::workout(QStringLiteral("hi-pull")), 1234);
        QCOMPARE(changed.count(), 2);
        const QByteArray saved = StoreFixture::read(filePath());
        QCOMPARE(fx.mirror(account), std::optional<QByteArray>(saved));
        const std::optional<GymData> back = GymData::decode(saved);
        QVERIFY(back);
        QCOMPARE(*back, store.data());
        QCOMPARE(back->level, GymLevel::high);
        QCOMPARE(back->logs.first().name, QStringLiteral("High Pull"));
        QCOMPARE(back->logs.first().date.toDateTime(), QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(GymStore(user).data(), store.data());
    }

    void loading_data() {
        QTest::addColumn<QByteArray>("file");        // empty: no file
        QTest::addColumn<QByteArray>("mirror");      // empty: no keychain copy
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("logs");
        QTest::addColumn<bool>("setAside");
        const QByteArray mirror = document("high", {logJson("hi-pull", "high", 790000000, 60)});
        QTest::newRow("no logs key") << QByteArray(R"({"level":"mid"})") << QByteArray() << 1 << 0 << false;
        QTest::newRow("null logs and level") << QByteArray(R"({"level":null,"logs":null})") << mirror << 0 << 0 << false;
        QTest::newRow("file missing, keychain copy") << QByteArray() << mirror << 2 << 1 << false;
        // A document that does not decode is kept aside; the keychain copy is used so that the
        // next save does not overwrite both with the defaults.
        QTest::newRow("unknown level") << QByteArray(R"({"level":"Medium","logs":[]})") << mirror << 2 << 1 << true;
        QTest::newRow("log without a key") << QByteArray(R"({"level":"mid","logs":[{"workoutID":"x"}]})") << mirror << 2 << 1 << true;
        QTest::newRow("damaged, no copy") << QByteArray("{\"level\":") << QByteArray() << 0 << 0 << true;
        QTest::newRow("log level unknown") << document("mid", {logJson("x", "expert", 1, 1)}) << QByteArray() << 0 << 0 << true;
        // Numbers no workout could have: the log is damaged, like one missing a key.
        QTest::newRow("seconds beyond an int")
            << document("mid", {logJson("mi-push", "mid", 1, 1).replace("\"seconds\":1", "\"seconds\":2147483648")})
            << mirror << 2 << 1 << true;
        QTest::newRow("seconds near the integer limit")
            << document("mid", {logJson("mi-push", "mid", 1, 1).replace("\"seconds\":1", "\"seconds\":9223372036854775000")})
            << mirror << 2 << 1 << true;
        QTest::newRow("negative seconds") << document("mid", {logJson("mi-push", "mid", 1, -60)}) << mirror << 2 << 1 << true;
        QTest::newRow("date 1e300") << document("mid", {logJson("mi-push", "mid", 1, 1).replace("\"date\":1.000", "\"date\":1e300")})
                                    << mirror << 2 << 1 << true;
        QTest::newRow("date -1e300") << document("mid", {logJson("mi-push", "mid", 1, 1).replace("\"date\":1.000", "\"date\":-1e300")})
                                     << QByteArray() << 0 << 0 << true;
    }
    void loading() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, mirror);
        QFETCH(int, level);
        QFETCH(int, logs);
        QFETCH(bool, setAside);
        if (!file.isEmpty())
            StoreFixture::write(filePath(), file);
        if (!mirror.isEmpty())
            fx.keychain->items.insert(account, mirror);
        GymStore store(user);
        QCOMPARE(int(store.data().level), level);
        QCOMPARE(store.data().logs.size(), logs);
        QCOMPARE(!store.setAsidePath().isEmpty(), setAside);
        if (setAside)
            QCOMPARE(StoreFixture::read(store.setAsidePath()), file);  // nothing of it is lost
        store.setLevel(GymLevel::mid);  // the next change recreates the file
        QCOMPARE(GymData::decode(StoreFixture::read(filePath()))->logs.size(), logs);
    }

    // A document the app wrote before its reader moved onto simdjson reads the same.
    void documentWrittenBeforeReadsTheSame() {
        const QByteArray bytes = writtenBefore(QStringLiteral("gym-written-before.json"));
        const std::optional<GymData> d = GymData::decode(bytes);
        QVERIFY(d);
        QCOMPARE(d->encode(), std::optional<QByteArray>(bytes));
        QCOMPARE(d->level, GymLevel::mid);
        QCOMPARE(d->logs.at(0).seconds, 1234);
    }

    void nextWorkout_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("next");
        QTest::newRow("no logs") << document("starter", {}) << "st-full-a";
        QTest::newRow("after a, other level between")
            << document("starter", {logJson("st-full-a", "starter", 10, 60, 1), logJson("mi-push", "mid", 20, 60, 2)}) << "st-full-b";
        QTest::newRow("wraps") << document("starter", {logJson("st-full-a", "starter", 10, 60, 1), logJson("st-burn", "starter", 20, 60, 2)})
                               << "st-full-a";
        QTest::newRow("mid, no mid logs") << document("mid", {logJson("st-full-a", "starter", 10, 60)}) << "mi-push";
        QTest::newRow("unknown id") << document("mid", {logJson("mi-gone", "mid", 10, 60)}) << "mi-push";
        QTest::newRow("stored order, not dates")
            << document("mid", {logJson("mi-legs", "mid", 900, 60, 1), logJson("mi-push", "mid", 10, 60, 2)}) << "mi-pull";
    }
    void nextWorkout() {
        QFETCH(QByteArray, file);
        QFETCH(QString, next);
        StoreFixture::write(filePath(), file);
        GymStore store(user);
        QCOMPARE(store.nextWorkoutId(), next);
    }

    void minutesSumSecondsFirst() {
        StoreFixture::write(filePath(), document("starter", {logJson("a", "starter", 1, 59, 1), logJson("b", "mid", 2, 59, 2)}));
        QCOMPARE(GymStore(user).totalMinutes(), 1);
        // The longest logs there can be add up without overflowing.
        const int most = std::numeric_limits<int>::max();
        StoreFixture::write(filePath(), document("starter", {logJson("a", "starter", 1, most, 1), logJson("b", "mid", 2, most, 2)}));
        QCOMPARE(GymStore(user).totalMinutes(), int(2 * qint64(most) / 60));
    }

    // Wednesday 2026-01-14 10:00. US weeks start on Sunday the 11th, German ones on Monday the
    // 12th; the interval ends at the next week's start, included.
    void weekFollowsTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << 4;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << 3;
    }
    void weekFollowsTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(int, count);
        QLocale::setDefault(locale);
        const auto local = [](int d, int h, int m, int s = 0) { return QDateTime(QDate(2026, 1, d), QTime(h, m, s), Qt::LocalTime); };
        StoreFixture::write(filePath(), document("starter", {
            logJson("a", "starter", at(local(10, 23, 59, 59)), 60, 1),  // Saturday: neither week
            logJson("b", "high", at(local(11, 0, 0)), 60, 2),          // Sunday 00:00: US week only
            logJson("c", "mid", at(local(12, 0, 0)), 60, 3),           // Monday 00:00: both
            logJson("d", "starter", at(local(14, 9, 0)), 60, 4),       // today, another level counts too
            logJson("e", "starter", at(local(18, 0, 0)), 60, 5),       // next US week's start: included
            logJson("f", "starter", at(local(19, 0, 0, 1)), 60, 6),    // past the German week's end
        }));
        QCOMPARE(GymStore(user).workoutsThisWeek(), count);
    }

    void qmlFaceRefusesBadInput() {
        GymStore store(user);
        store.setLevelRank(7);
        store.logWorkout(QStringLiteral("no-such-workout"), 60);
        store.logWorkout(QStringLiteral("st-burn"), qQNaN());
        QCOMPARE(store.data(), GymData());
        QVERIFY(!QFile::exists(filePath()));
        store.logWorkout(QStringLiteral("st-burn"), 95.7);
        QCOMPARE(store.data().logs.first().seconds, 95);
        // Lengths no int holds are held at the ends (converting them would be undefined).
        store.logWorkout(QStringLiteral("st-burn"), 1e300);
        store.logWorkout(QStringLiteral("st-burn"), -qInf());
        QCOMPARE(store.data().logs.at(1).seconds, WorkoutLog::maxSeconds);
        QCOMPARE(store.data().logs.at(2).seconds, 0);
        QCOMPARE(GymStore(user).data(), store.data());  // and read back
    }

    void aDocumentThatCannotBeEncodedIsTold() {
        // A clock 150,000 years ahead gives a time no document holds.
        StoreFixture::setNow(QDateTime(QDate(152026, 1, 14), QTime(10, 0), Qt::UTC));
        GymStore store(user);
        store.logWorkout(QStringLiteral("st-burn"), 60);
        QCOMPARE(store.data().logs.size(), 1);
        QVERIFY(!QFile::exists(filePath()));
        QVERIFY(!fx.mirror(account));
        QCOMPARE(platform::StoreProblems::instance()->title(), QStringLiteral("Couldn't save your changes"));
    }

    // The data-loss case: a log the app may not read (here: owned by another user) is not
    // taken for "no log", and the next change does not replace it.
    void aFileThatCannotBeReadIsNeverReplaced() {
        const QByteArray three = document("starter", {logJson("st-full-a", "starter", 1, 600, 1),
                                                      logJson("st-full-b", "starter", 2, 600, 2),
                                                      logJson("st-burn", "starter", 3, 600, 3)});
        StoreFixture::write(filePath(), three);
        // Others may pass through and write in the folder (so a replacing save would work),
        // but the file is its owner's alone.
        const QString folder = QFileInfo(filePath()).absolutePath();
        ModesRestored restore;
        for (QString dir = folder; dir != QStringLiteral("/"); dir = QFileInfo(dir).absolutePath())
            restore.widen(dir, dir == folder ? 0777 : 0011);
        ::chmod(QFile::encodeName(filePath()).constData(), 0600);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setChildProcessModifier([] {
            // Root reads everything: the child drops to "nobody" first.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
        });
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--log-once"), user});
        QVERIFY(child.waitForFinished(60000));
        const QString told = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(told.contains(QStringLiteral("A data file couldn't be read")) && told.contains(filePath())
                     && told.contains(QStringLiteral("Permission denied")),
                 qPrintable(told));
        QCOMPARE(StoreFixture::read(filePath()), three);
        QCOMPARE(QDir(QFileInfo(filePath()).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("gym.json")});
    }
};

// Child mode: "--log-once <user>" logs one workout for the user, as the app would, and prints
// what the user was told.
int main(int argc, char **argv) {
    if (argc == 3 && qstrcmp(argv[1], "--log-once") == 0) {
        QCoreApplication app(argc, argv);
        StoreFixture::setUpProcess();
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        GymStore store(QString::fromLocal8Bit(argv[2]));
        store.logWorkout(QStringLiteral("st-burn"), 60);
        const platform::StoreProblems *told = platform::StoreProblems::instance();
        std::printf("%s\n%s\n", qPrintable(told->title()), qPrintable(told->message()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestGymStore test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gymstore.moc"
