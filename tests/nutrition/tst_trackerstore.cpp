// The food log store on real files: day keys, totals, the 90-day window, water, and the
// file / keychain-copy rules (damaged, out of range, missing, unreadable, failing write).
#include "nutrition/TrackerStore.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/KeychainCopy.h"
#include "problems/StoreFixture.h"
#include "support/UnreadableFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <functional>
#include <QtTest>

using namespace nutrition;

namespace {

// The slash stays in the keychain account, but the folder that filePath() uses has an underscore
// in its place.
const QString user = QStringLiteral("cloud/1234");
const QString account = QStringLiteral("backup.tracker.cloud/1234");

// Builds a time in the process's own zone. The default of noon keeps a plain date well away from
// midnight, where the day key changes.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// The other amounts follow from kcal, so totals can be worked out by hand: 200 kcal gives 20
// protein, 40 carbs and 10 fat. Each call makes a new id, so a test that wants a duplicate has to
// add the same entry twice.
FoodEntry food(const QString &name, double kcal, const QDateTime &time = local(2026, 1, 14)) {
    FoodEntry e;
    e.id = QUuid::createUuid();
    e.name = name;
    e.kcal = kcal;
    e.protein = kcal / 10;
    e.carbs = kcal / 5;
    e.fat = kcal / 20;
    e.time = platform::Timestamp::fromDateTime(time);
    return e;
}

QString filePath() {
    return StoreFixture::userDir(QStringLiteral("cloud_1234")) + QStringLiteral("/tracker.json");
}

}  // namespace

namespace {
// Returns the raw bytes of a sample under data/, or empty bytes when it cannot be opened.
QByteArray writtenBefore(const QString &name) {
    QFile f(QFINDTESTDATA(QStringLiteral("data/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// The store loads in its constructor, so files, keychain items and expected warnings must be in
// place before a test creates one. Tests that don't set the clock rely on the fixture's day being
// 2026-01-14.
class TestTrackerStore : public QObject {
    Q_OBJECT
    StoreFixture fx;

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    // Qt Test runs init and cleanup around each data row too, so a row does not build on what the
    // row before it stored.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void dayKeys_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("key");
        QTest::newRow("zero-filled") << local(2026, 1, 5) << "2026-01-05";
        // In a zone ahead of UTC, 00:30 on 1 July is still 30 June in UTC, so a key taken from the
        // UTC date would be a day early.
        QTest::newRow("local day, not UTC") << local(2026, 7, 1, 0, 30) << "2026-07-01";
        // Padding the year to four digits keeps the text order of keys the same as their date
        // order.
        QTest::newRow("four-digit year") << local(999, 12, 31) << "0999-12-31";
    }
    void dayKeys() {
        QFETCH(QDateTime, at);
        QFETCH(QString, key);
        QCOMPARE(TrackerStore::key(at), key);
    }

    void addLandsInTodayAndSaves() {
        TrackerStore store(user);
        QCOMPARE(store.today(), DayLog{});
        QVERIFY(store.days().isEmpty());  // reading created nothing
        QVERIFY(!QFile::exists(filePath()));

        // Eaten on the 13th but added on the 14th: the clock picks the day an entry is filed
        // under, not the entry's own time.
        const FoodEntry yesterdays = food(QStringLiteral("Apple"), 52, local(2026, 1, 13, 20));
        QSignalSpy changed(&store, &TrackerStore::daysChanged);
        QVERIFY(store.add(yesterdays));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.today().entries, QList<FoodEntry>{yesterdays});  // keeps its own time
        QCOMPARE(store.days().keys(), QStringList{"2026-01-14"});
        const QByteArray file = StoreFixture::read(filePath());
        // The keychain copy holds the same bytes as the file, not just the same days.
        QCOMPARE(fx.mirror(account), std::optional<QByteArray>(file));
        QCOMPARE(decodeDays(file), std::optional<DayMap>(store.days()));

        // Right after midnight a new day starts; yesterday's log stays as it was.
        StoreFixture::setNow(local(2026, 1, 15, 0, 1));
        store.add(food(QStringLiteral("Toast"), 80));
        QCOMPARE(store.days().value(QStringLiteral("2026-01-14")).entries.size(), 1);
        QCOMPARE(store.today().entries.size(), 1);
    }

    void totalsAndLastDays() {
        TrackerStore store(user);
        // The clock is moved before each add because the store reads it at the time of the call,
        // not once at construction.
        StoreFixture::setNow(local(2026, 1, 12, 9));
        store.add(food(QStringLiteral("a"), 100));
        StoreFixture::setNow(local(2026, 1, 14, 18, 30));
        store.add(food(QStringLiteral("b"), 200));
        store.add(food(QStringLiteral("c"), 50));
        // Sums of b and c: 200 + 50 kcal, 20 + 5 protein, 40 + 10 carbs and 10 + 2.5 fat.
        QCOMPARE(store.totals(local(2026, 1, 14)), (NutritionTotals{250, 25, 50, 12.5}));
        // A day without a log gives zero totals.
        QCOMPARE(store.totals(local(2026, 1, 13)), NutritionTotals{});

        const QList<DayTotals> week = store.lastDays(7);
        QCOMPARE(week.size(), 7);
        // The range ends today and counts today, so seven days back from the 14th begin on the
        // 8th. Each date carries the current time of day, here 18:30.
        QCOMPARE(week.first().date, local(2026, 1, 8, 18, 30));
        QCOMPARE(week.last().date, local(2026, 1, 14, 18, 30));
        // Index 0 is the 8th, so the 12th is at index 4 and the 14th at index 6. Days without a
        // log still take a place in the list.
        QCOMPARE(week[4].totals.kcal, 100.0);
        QCOMPARE(week[6].totals.kcal, 250.0);
        QVERIFY(store.lastDays(0).isEmpty());
    }

    void removeOnlyTouchesToday() {
        TrackerStore store(user);
        StoreFixture::setNow(local(2026, 1, 13));
        const FoodEntry old = food(QStringLiteral("old"), 10);
        store.add(old);
        StoreFixture::setNow(local(2026, 1, 14));
        // With the file deleted, any save would bring it back, so its absence after the call
        // proves that nothing was written.
        QFile::remove(filePath());
        store.remove(old.id);  // today has no log: nothing, no save
        QVERIFY(!QFile::exists(filePath()));
        QVERIFY(store.days().contains(QStringLiteral("2026-01-13")));

        const FoodEntry a = food(QStringLiteral("a"), 1);
        const FoodEntry b = food(QStringLiteral("b"), 2);
        store.add(a);
        store.add(b);
        // The same entry goes in twice under one id, which makes three entries in all.
        store.add(a);
        QFile::remove(filePath());
        store.remove(QUuid::createUuid());  // no match: unchanged, still saved
        QCOMPARE(store.today().entries.size(), 3);
        QVERIFY(QFile::exists(filePath()));
        // Removal takes out every entry with the id, so both copies of a go and only b is left.
        store.remove(a.id);
        QCOMPARE(store.today().entries, QList<FoodEntry>{b});
    }

    // Removed while restoring: the id noted for the merge is the one removed, even when the
    // caller's id lives in the list the removal shifts.
    void removeWhileRestoringNotesTheRemovedId() {
        // A damaged file together with a keychain that does not answer leaves the store restoring.
        // Changes made in that state are also noted in a file beside the log, for the later merge.
        StoreFixture::write(filePath(), "{\"damaged");
        fx.keychain->locked = true;  // the copy has not answered
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode")));
        TrackerStore store(user);
        const FoodEntry a = food(QStringLiteral("a"), 1);
        store.add(a);
        store.add(food(QStringLiteral("b"), 2));
        store.add(food(QStringLiteral("c"), 3));
        // Looked up with constFind because value() would hand back a copy of the day, and the id
        // passed below would no longer lie in the store's own list.
        const DayLog &today = *store.days().constFind(QStringLiteral("2026-01-14"));
        // Once a is gone, b moves into its slot, so an id read through this reference after the
        // removal would be b's.
        store.remove(today.entries.constFirst().id);  // a reference into the store's own list
        const QJsonObject note = platform::KeychainCopy::markNote(StoreFixture::read(filePath() + QStringLiteral(".restoring")));
        // The note writes ids in upper case without braces, so the expected id is put in the same
        // form.
        QCOMPARE(note.value(QStringLiteral("removed")).toArray(),
                 QJsonArray{a.id.toString(QUuid::WithoutBraces).toUpper()});
        // The problem list is one instance for the whole process, so what this test raised is
        // acknowledged before the next one starts.
        platform::StoreProblems::instance()->acknowledge();
    }

    // Water a damaged note holds is counted only as far as a day's water goes, whatever the
    // number (beyond what any integer holds, say).
    void mergeBoundsTheNotesWater_data() {
        QTest::addColumn<double>("noted");
        QTest::addColumn<qint64>("expected");
        // The copy's 500 ml plus the noted 250 ml.
        QTest::newRow("250 ml") << 250.0 << qint64(750);
        QTest::newRow("beyond any integer") << 1e30 << DayLog::maxWaterMl;
        // 2^63 is about 9.22e18, so this double is just too large for a qint64 and has to be
        // bounded before it is converted.
        QTest::newRow("just past 2^63") << 9.3e18 << DayLog::maxWaterMl;
        QTest::newRow("less than any integer") << -1e30 << qint64(0);
    }
    void mergeBoundsTheNotesWater() {
        QFETCH(double, noted);
        QFETCH(qint64, expected);
        DayMap copy;
        copy[QStringLiteral("2026-01-14")].waterMl = 500;
        // Both sides start out the same, so any difference from 500 in the result comes from the
        // note.
        DayMap mine = copy;
        const QJsonObject note{{QStringLiteral("water"), QJsonObject{{QStringLiteral("2026-01-14"), noted}}}};
        QCOMPARE(TrackerStore::mergeCopy(mine, copy, note).value(QStringLiteral("2026-01-14")).waterMl, expected);
    }

    void water() {
        TrackerStore store(user);
        store.addWater(-250);  // creates today's log at 0
        // A log at zero equals the empty log that today() gives for a missing day, so the key is
        // checked as well to show that the day was created.
        QCOMPARE(store.today(), DayLog{});
        QVERIFY(store.days().contains(QStringLiteral("2026-01-14")));
        store.addWater(100);
        // 100 - 250 stops at 0 instead of going to -150.
        store.addWater(-250);
        QCOMPARE(store.today().waterMl, 0);
        store.addWater(330);
        // Added plainly to the 330 already there, this would overflow a qint64, so the sum has to
        // be bounded without being computed first.
        store.addWater(std::numeric_limits<qint64>::max());
        QCOMPARE(store.today().waterMl, DayLog::maxWaterMl);  // and so it reads back
        // A second store loads from disk, which shows that the largest amount the store saves is
        // also one its reader accepts.
        QCOMPARE(TrackerStore(user).today().waterMl, DayLog::maxWaterMl);
    }

    void ninetyDayWindow() {
        DayMap days;
        // Seen from 31 March 2026, 31 December is exactly 90 days back and stays, while 30
        // December is 91 days back and goes.
        for (const char *key : {"2025-12-30", "2025-12-31", "2026-03-30"})
            days.insert(QString::fromLatin1(key), DayLog{{}, 100});
        StoreFixture::write(filePath(), *encodeDays(days));
        StoreFixture::setNow(local(2026, 3, 31));
        TrackerStore store(user);
        QCOMPARE(store.days().size(), 3);  // loading does not prune
        // The first change prunes, even one as small as 1 ml.
        store.addWater(1);
        QCOMPARE(store.days().keys(), (QStringList{"2025-12-31", "2026-03-30", "2026-03-31"}));
        QCOMPARE(decodeDays(StoreFixture::read(filePath()))->keys(), store.days().keys());
    }

    // After every kind of change the file holds the whole log as it then is, pruning included.
    void savesWhatAWholeWriteGives() {
        DayMap loaded;
        // This day is 91 days before 14 January, so the first change drops it.
        loaded.insert(QStringLiteral("2025-10-15"), DayLog{{food(QStringLiteral("falls out"), 1)}, 5});
        // A letter outside ASCII, quotes and a fractional amount make the encoded text differ in
        // length from what is seen on screen.
        loaded.insert(QStringLiteral("2026-01-10"), DayLog{{food(QStringLiteral("Müsli \"x\""), 2.25)}, 0});
        loaded.insert(QStringLiteral("2026-01-13"), DayLog{{}, 300});
        StoreFixture::write(filePath(), *encodeDays(loaded));
        TrackerStore store(user);
        const FoodEntry a = food(QStringLiteral("a"), 1.5);
        // The steps run in order on one store, and each starts from what the last one left. The
        // lambdas capture by reference, so they act on the store and entry above.
        const QList<std::pair<const char *, std::function<void()>>> changes = {
            {"first add, one day pruned", [&] { store.add(a); }},
            {"second add", [&] { store.add(food(QStringLiteral("b"), 1e-7)); }},
            {"water", [&] { store.addWater(250); }},
            {"remove", [&] { store.remove(a.id); }},
            {"remove of nothing", [&] { store.remove(QUuid::createUuid()); }},
            {"next day", [&] {
                 StoreFixture::setNow(local(2026, 1, 15, 0, 1));
                 // The same entry, with the same id, now goes under the 15th as well. The removal
                 // in the next step takes it from there, since removal works on today's log.
                 store.add(a);
             }},
            {"back to an old day's size", [&] { store.remove(a.id); }},
        };
        for (const auto &[what, change] : changes) {
            change();
            // The file is compared byte for byte with a fresh encoding of all days, so a save that
            // updates just part of the file must still give the same text.
            QVERIFY2(StoreFixture::read(filePath()) == *encodeDays(store.days()), what);
        }
        // The 15th stays as a day although its only entry was removed.
        QCOMPARE(store.days().keys(), (QStringList{"2026-01-10", "2026-01-13", "2026-01-14", "2026-01-15"}));

    }

    void refusesAmountsWithNoJsonForm() {
        TrackerStore store(user);
        store.add(food(QStringLiteral("ok"), 1));
        FoodEntry bad = food(QStringLiteral("bad"), 1);
        // NaN and infinity cannot be written as JSON numbers, so add() has to turn the entry away
        // before it reaches the log.
        bad.fat = qQNaN();
        QVERIFY(!store.add(bad));
        // The field from the previous case is put back, so that each refusal has a single cause.
        bad.fat = 1;
        bad.kcal = qInf();
        QVERIFY(!store.add(bad));
        // Amounts no food has: the day's totals would run to infinity.
        bad.kcal = 1e308;
        // 1e308 is finite and could be stored, but two such entries would sum past the largest
        // double, about 1.8e308.
        QVERIFY(!store.add(bad));
        bad.kcal = 1;
        // Checks another field than kcal, and the negative side of the range.
        bad.carbs = -2e6;
        QVERIFY(!store.add(bad));
        QCOMPARE(store.today().entries.size(), 1);
        store.add(food(QStringLiteral("later"), 2));  // later saves still work
        // The file holds "ok" and "later", and none of the refused entries.
        QCOMPARE(decodeDays(StoreFixture::read(filePath()))->value(QStringLiteral("2026-01-14")).entries.size(), 2);
    }

    // A log the app wrote before its reader moved onto simdjson reads to the same days: the
    // same bytes again when written back.
    void logWrittenBeforeReadsTheSame() {
        const QByteArray bytes = writtenBefore(QStringLiteral("tracker-written-before.json"));
        const std::optional<DayMap> days = decodeDays(bytes);
        QVERIFY(days);
        // Comparing bytes covers all fields at once, along with key order and the way numbers are
        // written. The checks below then pin a few decoded values.
        QCOMPARE(encodeDays(*days), std::optional<QByteArray>(bytes));
        const FoodEntry &apple = days->value(QStringLiteral("2025-01-01")).entries.at(0);
        QCOMPARE(apple.kcal, 52.0);
        QCOMPARE(apple.carbs, 13.81);
        QCOMPARE(apple.time.seconds, 786000000.75);
        QCOMPARE(days->value(QStringLiteral("2025-01-01")).waterMl, 1500);
    }

    void readOrder_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<bool>("mirror");
        // The water shows which source was used: 7 is the keychain copy, 0 means neither, and
        // other amounts come from the file.
        QTest::addColumn<qint64>("water");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("file wins") << QByteArray(R"({"2026-01-14":{"entries":[],"waterMl":1}})") << true << qint64(1) << false;
        QTest::newRow("missing file") << QByteArray() << true << qint64(7) << false;
        QTest::newRow("nothing") << QByteArray() << false << qint64(0) << false;
        // A day without waterMl counts as damage, although the text is valid JSON.
        QTest::newRow("damaged file, good copy") << QByteArray(R"({"2026-01-14":{"entries":[]}})") << true << qint64(7) << true;
        QTest::newRow("damaged file, no copy") << QByteArray("{") << false << qint64(0) << true;
        // Stored numbers out of range make the record damaged.
        const QByteArray entry = R"({"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","name":"x","kcal":KCAL,"protein":0,"carbs":0,"fat":0,"time":TIME})";
        // Fills the template with the three numbers. The entry is copied first because replace()
        // changes the array it is called on, and later rows need the placeholders intact.
        const auto day = [&entry](const char *kcal, const char *time, const char *water) {
            return QByteArray(R"({"2026-01-14":{"entries":[)") + QByteArray(entry).replace("KCAL", kcal).replace("TIME", time)
                   + R"(],"waterMl":)" + water + "}}";
        };
        // Large amounts that are still accepted, so the file is used and nothing is set aside.
        QTest::newRow("in range") << day("1000000", "-3e12", "100000") << true << qint64(100000) << false;
        QTest::newRow("1e308 kcal") << day("1e308", "1", "1") << true << qint64(7) << true;
        QTest::newRow("time 1e300") << day("1", "1e300", "1") << true << qint64(7) << true;
        QTest::newRow("time -1e300") << day("1", "-1e300", "1") << false << qint64(0) << true;
        // This number fits a qint64, so it is the limit on a day's water that rejects it, not the
        // parsing.
        QTest::newRow("water at the integer limit") << day("1", "1", "9223372036854775807") << true << qint64(7) << true;
        QTest::newRow("negative water") << day("1", "1", "-1") << true << qint64(7) << true;
    }
    void readOrder() {
        QFETCH(QByteArray, file);
        QFETCH(bool, mirror);
        QFETCH(qint64, water);
        QFETCH(bool, setAside);
        if (!file.isEmpty())
            StoreFixture::write(filePath(), file);
        if (mirror)
            fx.keychain->items.insert(account, QByteArray(R"({"2026-01-14":{"entries":[],"waterMl":7}})"));
        // An expected message that never arrives fails the test, so this also checks that the
        // warning is given.
        if (setAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode")));
        TrackerStore store(user);
        QCOMPARE(store.today().waterMl, water);
        const NutritionTotals totals = store.totals(local(2026, 1, 14));
        // One infinite or NaN amount makes the whole sum non-finite, so a single check covers all
        // four.
        QVERIFY(std::isfinite(totals.kcal + totals.protein + totals.carbs + totals.fat));
        // The name of the file set aside ends in a part the test does not know, hence the
        // wildcard.
        const QStringList kept = QDir(QFileInfo(filePath()).path()).entryList({QStringLiteral("tracker.json.damaged-*")});
        QCOMPARE(kept.size(), setAside ? 1 : 0);
        // The damaged bytes are kept exactly as they were.
        if (setAside)
            QCOMPARE(StoreFixture::read(QFileInfo(filePath()).path() + QLatin1Char('/') + kept.first()), file);
    }

    void failingWriteStillUpdatesTheCopy() {
        TrackerStore store(user);
        QVERIFY(QDir().mkpath(filePath()));  // a folder in the file's place, after the load
        store.addWater(250);
        QCOMPARE(store.today().waterMl, 250);
        // The folder is still there, so the save really failed and did not replace it.
        QVERIFY(QFileInfo(filePath()).isDir());
        // The copy has the new water although the file could not take it.
        QCOMPARE(decodeDays(*fx.mirror(account))->value(QStringLiteral("2026-01-14")).waterMl, 250);
    }

    // A log that is there but cannot be read is not an empty log: the copy is shown, the file
    // is never written over, and the copy follows what is added.
    void unreadableFileIsNeverWrittenOver() {
        const QByteArray copy = R"({"2026-01-14":{"entries":[],"waterMl":7}})";
        fx.keychain->items.insert(account, copy);
        QVERIFY(testsupport::putUnreadable(filePath(), testsupport::Unreadable::ReadError));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        TrackerStore store(user);
        QCOMPARE(store.today().waterMl, 7);
        store.addWater(250);
        // The copy's 7 ml plus the 250 ml just added.
        QCOMPARE(store.today().waterMl, 257);  // kept while the app runs
        QVERIFY(testsupport::stillUnreadable(filePath(), testsupport::Unreadable::ReadError));
        // The copy the log was taken from follows it, so that the water added is kept there.
        const std::optional<DayMap> copied = decodeDays(fx.mirror(account).value_or(QByteArray()));
        QVERIFY(copied);
        QCOMPARE(copied->value(QStringLiteral("2026-01-14")).waterMl, 257);
        QCOMPARE(platform::StoreProblems::instance()->title(), QStringLiteral("A data file couldn't be read"));
    }

    void staleTemporaryOfAKilledSaveIsRemoved() {
        StoreFixture::write(filePath(), "{}");
        // Named like a temporary from an interrupted save: the log's name, a dot and six letters.
        const QString leftover = filePath() + QStringLiteral(".ZkTYPO");
        StoreFixture::write(leftover, "{\"2026-01-");
        QFile f(leftover);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The leftover was written a moment ago, so its time is moved back an hour to look like
        // one from an earlier run. Qt can set the time only while the file is open.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        TrackerStore store(user);
        // Creating the store is enough to clear the leftover, with no save needed, and the log
        // itself stays.
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(filePath()));
    }
};

QTEST_GUILESS_MAIN(TestTrackerStore)
#include "tst_trackerstore.moc"
