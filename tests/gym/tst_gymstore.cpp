// The gym store on real files: loading (damaged, unknown level, missing keys, keychain copy),
// saving, the next workout, the week count in two locales, and the minutes.
#include "gym/GymStore.h"
#include "problems/StoreFixture.h"

#include <QSignalSpy>
#include <QtTest>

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
    }
};

QTEST_GUILESS_MAIN(TestGymStore)
#include "tst_gymstore.moc"
