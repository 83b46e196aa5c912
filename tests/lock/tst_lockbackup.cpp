// The keychain copy of the lock state and the 17:00 reminders.
#include "lock/LockBackup.h"
#include "lock/NotificationScheduler.h"
#include "lockrules/AppGroup.h"
#include "lockrules/LockTestEnv.h"
#include "platform/data/KeychainCopy.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "support/FailingReadsKeychain.h"
#include "support/InMemoryKeychain.h"
#include "platform/desktop/Notifications.h"
#include "support/PlatformRecorders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace lock;
using locktest::local;
namespace LockSettings = lockrules::LockSettings;

namespace {

// Table rows hold times as text; this turns one into the optional date that the settings setters
// take, so the same column can also stand for a time that is not set.
const auto opt = locktest::maybeLocal;

// The values travel through the table as int and index the row names in lockComesBackWhole_data,
// whose loop runs from AtOnce to FailsFirst. A new case therefore needs a name at the same
// position there, and a place inside that range.
enum Keyring { AtOnce, Late, UnlockedLater, LockedForGood, FailsFirst };

// Snapshot dates are stored as seconds since 2001-01-01 00:00 UTC. The product is taken in
// milliseconds before the cast, so fractions survive: 700000000.5 becomes 700000000500 ms, which
// is 2023-03-08 20:26:40.5 UTC.
QDateTime fromReference(double seconds) {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

}  // namespace

// Drives LockBackup and NotificationScheduler through the stored lock settings, then checks those
// settings, the keychain item "backup.lock" and the recorded notification requests. The home is
// set up once for the process, while settings, keychain and notification centre start afresh for
// each test. Where a test plays several runs of the app, a new keychain holding the old one's
// items and a new manager object stand for the restart; the settings stay as the earlier run left
// them.
class TstLockBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<locktest::IsolatedHome> home;
    // Shared with the platform's backend slot, so a test can lock it, fail its reads or look at
    // its items while the code under test is using it. Tests that install another backend leave
    // this one idle.
    std::shared_ptr<platform::InMemoryKeychain> keychain;
    std::shared_ptr<platform::RecordingNotificationCenter> center;

private slots:
    void initTestCase() { home = locktest::setUpProcess(); }
    void init() {
        locktest::clearLockSettings();
        keychain = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(keychain);
        center = std::make_shared<platform::RecordingNotificationCenter>();
        platform::NotificationCenter::setCurrent(center);
    }
    // These slots are global to the process. The clock source is reset too, because reminderPlan
    // freezes it and a later test would otherwise run at that frozen time.
    void cleanup() {
        platform::Keychain::setBackend(nullptr);
        platform::NotificationCenter::setCurrent(nullptr);
        platform::Clock::setSource({});
    }

    void snapshotDecoding_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("hasEnabled");
        QTest::addColumn<bool>("hasCredited");
        // One int carries the three states of an optional flag: -1 absent, 0 false, 1 true. A bool
        // column could not tell a missing strongLock from one saved as false, and restoring treats
        // those two differently.
        QTest::addColumn<int>("strong");  // -1 absent
        QTest::newRow("full") << QByteArray(R"({"enabledAt": 700000000.5, "credited": 700010000, "strongLock": true})") << true << true << true << 1;
        QTest::newRow("empty object") << QByteArray("{}") << true << false << false << -1;
        QTest::newRow("nulls count as absent") << QByteArray(R"({"enabledAt": null, "strongLock": null})") << true << false << false << -1;
        QTest::newRow("other keys ignored") << QByteArray(R"({"strongLock": false, "extra": "x"})") << true << false << false << 0;
        // A value of the wrong type makes the whole snapshot unreadable, unlike a null, which just
        // leaves its own field out. The same goes for the number in the next row: 1 is not taken
        // for true.
        QTest::newRow("date as text") << QByteArray(R"({"enabledAt": "2024-01-01"})") << false << false << false << -1;
        QTest::newRow("flag as number") << QByteArray(R"({"strongLock": 1})") << false << false << false << -1;
        QTest::newRow("not an object") << QByteArray("[1]") << false << false << false << -1;
        // The length is passed because the data begins with a zero byte; read as a C string it
        // would end there and the row would test empty input.
        QTest::newRow("not JSON") << QByteArray("\x00\x01", 2) << false << false << false << -1;
    }
    void snapshotDecoding() {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(bool, hasEnabled);
        QFETCH(bool, hasCredited);
        QFETCH(int, strong);
        const auto s = LockBackup::Snapshot::fromJson(json);
        QCOMPARE(s.has_value(), readable);
        // The has_value check above already settled an unreadable row, and the fields below exist
        // just for a readable one.
        if (!s)
            return;
        QCOMPARE(s->enabledAt.has_value(), hasEnabled);
        QCOMPARE(s->credited.has_value(), hasCredited);
        QCOMPARE(s->strongLock.has_value() ? int(*s->strongLock) : -1, strong);
        if (hasEnabled)
            QCOMPARE(*s->enabledAt, fromReference(700000000.5));
    }

    // Saves with a start date but no credit. The strong lock is written even when it is off, so
    // that a restore can tell "off" from "not recorded", while the unset credit gets no key at
    // all.
    void saveWritesAllThreeFields() {
        LockSettings::setEnabledAt(local("2026-03-10 09:00:00"));
        LockBackup::save();
        const auto saved = LockBackup::Snapshot::fromJson(keychain->items.value(QStringLiteral("backup.lock")));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, local("2026-03-10 09:00:00"));
        QVERIFY(!saved->credited);
        QCOMPARE(saved->strongLock, std::optional<bool>(false));
        // Parsed a second time as plain JSON, since a Snapshot shows a null and a missing key
        // alike. The date has to be a number here: fromJson refuses one written as text.
        const QJsonObject raw = QJsonDocument::fromJson(keychain->items.value(QStringLiteral("backup.lock"))).object();
        QVERIFY(!raw.contains(QStringLiteral("credited")));
        QVERIFY(raw.value(QStringLiteral("enabledAt")).isDouble());
    }

    void restore_data() {
        QTest::addColumn<QByteArray>("copy");           // empty: no keychain item
        QTest::addColumn<QString>("enabledBefore");
        QTest::addColumn<QString>("creditedBefore");
        QTest::addColumn<bool>("strongBefore");
        QTest::addColumn<QString>("enabledAfter");
        QTest::addColumn<QString>("creditedAfter");
        QTest::addColumn<bool>("strongAfter");
        // The three values are the start date, the credited lock start and the strong lock. Each
        // differs from what the rows have in the settings beforehand, so the result shows which
        // side a value came from.
        const LockBackup::Snapshot full{local("2026-02-01 10:00:00"), local("2026-03-09 17:00:00"), true};
        const QByteArray fullJson = full.toJson();
        QTest::newRow("fresh installation") << fullJson << "" << "" << false << "2026-02-01 10:00:00" << "2026-03-09 17:00:00" << true;
        // The start date decides whether a restore is due. With one present, the copy's earlier
        // date, credit and strong lock are all left aside.
        QTest::newRow("settings intact: copy unread") << fullJson << "2026-03-01 08:00:00" << "" << false << "2026-03-01 08:00:00" << "" << false;
        // With the start date gone a restore does run, but field by field: the date and the strong
        // lock come from the copy, while the credit of 10 March already in the settings is kept
        // over the copy's 9 March.
        QTest::newRow("existing credit wins") << fullJson << "" << "2026-03-10 17:00:00" << false << "2026-02-01 10:00:00" << "2026-03-10 17:00:00" << true;
        // The copy's strong lock is taken up even though the copy has no start date to give, so
        // the lock's start stays unset afterwards.
        QTest::newRow("copy without enabledAt") << QByteArray(R"({"strongLock": true})") << "" << "" << false << "" << "" << true;
        QTest::newRow("copy without strongLock keeps the flag") << LockBackup::Snapshot{local("2026-02-01 10:00:00"), {}, {}}.toJson() << "" << "" << true << "2026-02-01 10:00:00" << "" << true;
        QTest::newRow("unreadable copy") << QByteArray("garbage") << "" << "" << false << "" << "" << false;
        QTest::newRow("no copy") << QByteArray() << "" << "" << false << "" << "" << false;
    }
    void restore() {
        QFETCH(QByteArray, copy);
        QFETCH(QString, enabledBefore);
        QFETCH(QString, creditedBefore);
        QFETCH(bool, strongBefore);
        QFETCH(QString, enabledAfter);
        QFETCH(QString, creditedAfter);
        QFETCH(bool, strongAfter);
        if (!copy.isEmpty())
            keychain->items.insert(QStringLiteral("backup.lock"), copy);
        LockSettings::setEnabledAt(opt(enabledBefore));
        LockSettings::setCreditedLockStart(opt(creditedBefore));
        LockSettings::setFlag(LockSettings::strongKey, strongBefore);
        keychain->failReads = !enabledBefore.isEmpty();  // an intact state must not even read it
        // This keychain answers within the call, so the results can be compared straight away
        // without waiting on the event loop. The tests below cover answers that come later.
        LockBackup::restoreIfNeeded();
        QCOMPARE(LockSettings::enabledAt(), opt(enabledAfter));
        QCOMPARE(LockSettings::creditedLockStart(), opt(creditedAfter));
        QCOMPARE(LockSettings::flag(LockSettings::strongKey), strongAfter);
    }

    // The keyring answers only after the lock began counting from this start: an earlier
    // installation's lock found then is continued, and the copy saved anew either way.
    void restoreFollowsALateKeyring_data() {
        QTest::addColumn<QString>("copied");  // the copy's enabledAt
        QTest::addColumn<bool>("restored");
        // The start stamped meanwhile is 2026-06-01. A copy from 2026-03-01 lies before it and is
        // continued; one from 2027-03-01 lies after it, so the stamped date stands and the copy's
        // strong lock is not taken over either.
        QTest::newRow("earlier lock") << "2026-03-01 09:00:00" << true;
        QTest::newRow("later lock") << "2027-03-01 09:00:00" << false;
    }
    void restoreFollowsALateKeyring() {
        QFETCH(QString, copied);
        QFETCH(bool, restored);
        LockBackup::Snapshot copy;
        copy.enabledAt = opt(copied);
        copy.strongLock = true;
        keychain->items.insert(QStringLiteral("backup.lock"), copy.toJson());
        keychain->locked = true;
        LockSettings::setEnabledAt(std::nullopt);
        LockSettings::setFlag(LockSettings::strongKey, false);
        QObject manager;
        int heard = 0;
        // The object is the context for an answer that arrives later, and the callback reports
        // that the settings were changed by it. With the keyring locked the call returns with
        // nothing restored, as the next check shows.
        LockBackup::restoreIfNeeded(&manager, [&] { ++heard; });
        QCOMPARE(LockSettings::enabledAt(), std::nullopt);
        const QString now = QStringLiteral("2026-06-01 09:00:00");
        LockSettings::setEnabledAt(opt(now));
        // This save must be held back while the copy is still unread: writing now would put the
        // new start date over the older one before the two could be compared. The flush gives any
        // queued write its chance to show up.
        LockBackup::save();
        platform::Keychain::flush();
        QCOMPARE(keychain->items.value(QStringLiteral("backup.lock")), copy.toJson());

        keychain->unlock();
        // The callback is expected just where the copy changed the settings. When the later lock
        // is dropped, nobody needs to hear of it.
        QTRY_COMPARE(heard, restored ? 1 : 0);
        QCOMPARE(LockSettings::enabledAt(), opt(restored ? copied : now));
        QCOMPARE(LockSettings::flag(LockSettings::strongKey), restored);
        platform::Keychain::flush();
        const auto saved = LockBackup::Snapshot::fromJson(keychain->items.value(QStringLiteral("backup.lock")));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, opt(restored ? copied : now));
    }

    // However the keyring answers for the copy of a fresh installation (at once, late, after an
    // unlock, only in the next run, after failed reads), the copy's earlier lock is continued,
    // a strong lock switched meanwhile stays as chosen, the copy comes to hold what was brought
    // together, and the mark goes. A merged copy the keyring refused is merged again at the
    // next start, to the same.
    void lockComesBackWhole_data() {
        QTest::addColumn<int>("keyring");
        QTest::addColumn<bool>("chosen");  // the user switches the strong lock on meanwhile
        QTest::addColumn<bool>("refused");  // the merged copy's write is refused, then a restart
        const char *keyrings[] = {"at once", "late", "unlocked later", "locked until the next run", "first reads fail"};
        // Gives 13 rows: each of the five keyrings with and without a choice makes ten, and the
        // refused write adds three, for the late, the unlocked and the first-failing keyring with
        // the strong lock chosen.
        for (int k = AtOnce; k <= FailsFirst; ++k)
            for (bool chosen : {false, true})
                for (bool refused : {false, true}) {
                    // A copy taken at once is never merged; one left for the next run is, there.
                    // Without a choice the merge is the copy itself: nothing to write.
                    if (refused && (k == AtOnce || k == LockedForGood || !chosen))
                        continue;
                    QTest::addRow("%s%s%s", keyrings[k], chosen ? ", strong lock chosen" : "",
                                  refused ? ", merged copy refused" : "")
                        << k << chosen << refused;
                }
    }
    void lockComesBackWhole() {
        QFETCH(int, keyring);
        QFETCH(bool, chosen);
        QFETCH(bool, refused);
        auto slow = std::make_shared<platform::FailingReadsKeychain>();
        // The delay and the two failing reads both outlast the first start, so the stamp and the
        // user's switch happen before the copy is known. With AtOnce none of the three settings
        // applies and the restore is complete when the call returns.
        slow->answerAfterMs = keyring == Late ? 600 : 0;
        slow->locked = keyring == UnlockedLater || keyring == LockedForGood;
        slow->failingReads = keyring == FailsFirst ? 2 : 0;
        platform::Keychain::setBackend(slow);
        // The copy's strong lock is the other one than the user picks: where it ends tells whose it is.
        const QString earlier = QStringLiteral("2025-01-10 08:00:00");
        LockBackup::Snapshot copy;
        copy.enabledAt = opt(earlier);
        copy.strongLock = !chosen;
        slow->items.insert(QStringLiteral("backup.lock"), copy.toJson());
        LockSettings::setEnabledAt(std::nullopt);
        LockSettings::setFlag(LockSettings::strongKey, false);

        // The start, as the lock manager makes it: the restore, a stamp when no lock is
        // counted, the user's switch, the start's save.
        auto manager = std::make_unique<QObject>();
        int heard = 0;
        // The restore has to come before the stamp: once a start date is set, the settings look
        // intact and the copy would go unread. The manager is captured by reference, so a second
        // call after a restart uses the new object rather than the destroyed one.
        auto start = [&] {
            LockBackup::restoreIfNeeded(manager.get(), [&] { ++heard; });
            if (!LockSettings::enabledAt())
                LockSettings::setEnabledAt(opt(QStringLiteral("2026-06-01 09:00:00")));
            LockBackup::save();
        };
        start();
        // With AtOnce the restore is already over and this is a plain save. For the other keyrings
        // it comes in the middle of the restore, so the choice has to be remembered for the merge
        // without touching the stored copy.
        if (chosen) {
            LockSettings::setFlag(LockSettings::strongKey, true);
            LockBackup::save();
        }
        // AtOnce is left out because its copy was read in the first start, and the save after that
        // was free to write the item again.
        if (keyring != AtOnce) {
            // Nothing goes over the copy while it has not answered.
            platform::Keychain::flush();
            QCOMPARE(slow->items.value(QStringLiteral("backup.lock")), copy.toJson());
        }
        slow->failWrites = refused;  // before an unlock, whose answer is merged at once
        if (keyring == UnlockedLater)
            slow->unlock();
        // Follows the keychain of the latest run, so the final checks read the item where the last
        // start wrote it. Without a restart it stays the slow one.
        std::shared_ptr<platform::InMemoryKeychain> now = slow;
        if (keyring == LockedForGood) {
            // Destroying the old manager ends the first run's interest in an answer. The settings
            // still hold the June stamp, so the second start cannot go by a missing start date;
            // what makes it read the copy again is the mark left in the settings.
            manager = std::make_unique<QObject>();  // the quit, with the keyring still locked
            now = std::make_shared<platform::InMemoryKeychain>();
            now->items = slow->items;
            platform::Keychain::setBackend(now);
            start();
        }
        // The merge has reached the settings and the callback has fired, but the keychain still
        // holds the old copy. The mark must outlive this run, or the next start would take the
        // settings as intact and never bring the copy up to date.
        if (refused) {
            QTRY_COMPARE_WITH_TIMEOUT(heard, 1, 10000);
            platform::Keychain::flush();
            QCOMPARE(slow->items.value(QStringLiteral("backup.lock")), copy.toJson());
            QVERIFY(LockSettings::flag(QStringLiteral("lock.restoring")));
            manager = std::make_unique<QObject>();  // the quit; the next start's keyring writes
            now = std::make_shared<platform::InMemoryKeychain>();
            now->items = slow->items;
            platform::Keychain::setBackend(now);
            start();
        }
        // The mark goes when the merged copy is safely written, so waiting for it covers both the
        // late answer and the write. Ten seconds leave room for the delayed and repeated reads.
        QTRY_VERIFY_WITH_TIMEOUT(!LockSettings::flag(QStringLiteral("lock.restoring")), 10000);
        // The count runs across restarts. With AtOnce the settings are filled inside the call and
        // no callback is due. In the refused rows the second merge finds the settings already as
        // they should be, so the count stays at 1 and does not reach 2.
        QCOMPARE(heard, keyring == AtOnce ? 0 : 1);
        platform::Keychain::flush();
        QCOMPARE(LockSettings::enabledAt(), opt(earlier));
        // True in each row, for two different reasons: without a choice the copy held true and was
        // restored; with one the copy held false and the user's true had to win over it.
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        const auto saved =
            LockBackup::Snapshot::fromJson(platform::KeychainCopy::copyBody(now->items.value(QStringLiteral("backup.lock"))));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, opt(earlier));
        QCOMPARE(saved->strongLock, std::optional<bool>(true));
    }

    // A run with no keyring at all, between two with one, leaves the lock's mark and its
    // note: the run after continues the copy's earlier lock, and the strong lock switched
    // while restoring stays as chosen.
    void noKeyringRunKeepsTheMark() {
        const QString earlier = QStringLiteral("2025-01-10 08:00:00");
        LockBackup::Snapshot copy;
        copy.enabledAt = opt(earlier);
        copy.strongLock = false;
        keychain->items.insert(QStringLiteral("backup.lock"), copy.toJson());
        keychain->locked = true;
        LockSettings::setEnabledAt(std::nullopt);
        LockSettings::setFlag(LockSettings::strongKey, false);
        auto manager = std::make_unique<QObject>();
        auto start = [&] {
            LockBackup::restoreIfNeeded(manager.get(), [] {});
            if (!LockSettings::enabledAt())
                LockSettings::setEnabledAt(opt(QStringLiteral("2026-06-01 09:00:00")));
            LockBackup::save();
        };
        start();
        // Switches the lock while the copy is still unread, which also leaves the note of the
        // choice. The copy says false, so without that note the merge two runs later would turn
        // the strong lock off again.
        LockBackup::setStrongLock(true);
        platform::Keychain::flush();

        // The second run has no keyring service, which differs from a locked one: no answer will
        // come. The items are carried along untouched, so that the third run finds the first run's
        // copy.
        auto none = std::make_shared<platform::InMemoryKeychain>();
        none->items = keychain->items;
        none->noService = true;
        platform::Keychain::setBackend(none);
        manager = std::make_unique<QObject>();
        start();
        platform::Keychain::flush();
        // No service must not be taken for "no copy". If this run dropped the mark, the June stamp
        // would count as an intact state from then on and the lock of January 2025 would be lost.
        QVERIFY(LockSettings::flag(QStringLiteral("lock.restoring")));

        auto back = std::make_shared<platform::InMemoryKeychain>();
        back->items = none->items;
        platform::Keychain::setBackend(back);
        manager = std::make_unique<QObject>();
        start();
        QTRY_VERIFY(!LockSettings::flag(QStringLiteral("lock.restoring")));
        QCOMPARE(LockSettings::enabledAt(), opt(earlier));
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        platform::Keychain::flush();
        const auto saved =
            LockBackup::Snapshot::fromJson(platform::KeychainCopy::copyBody(back->items.value(QStringLiteral("backup.lock"))));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, opt(earlier));
        QCOMPARE(saved->strongLock, std::optional<bool>(true));
    }

    // A mark left by an earlier build (a flag, and one for the strong lock chosen meanwhile)
    // is still taken up at the next start, the choice kept.
    void earlierBuildsMarkIsTakenUp() {
        LockBackup::Snapshot copy;
        copy.enabledAt = opt(QStringLiteral("2025-01-10 08:00:00"));
        copy.strongLock = false;
        keychain->items.insert(QStringLiteral("backup.lock"), copy.toJson());
        // A start date is present, so by itself this state would leave the copy unread. The two
        // plain boolean keys below are what makes the start read it and keep the strong lock that
        // is on.
        LockSettings::setEnabledAt(opt(QStringLiteral("2026-06-01 09:00:00")));
        LockSettings::setFlag(LockSettings::strongKey, true);
        lockrules::AppGroup::defaults().setValue(QStringLiteral("lock.restoring"), true);
        lockrules::AppGroup::defaults().setValue(QStringLiteral("lock.restoring.strongChosen"), true);
        QObject manager;
        int heard = 0;
        LockBackup::restoreIfNeeded(&manager, [&] { ++heard; });
        QTRY_COMPARE(heard, 1);
        QCOMPARE(LockSettings::enabledAt(), copy.enabledAt);
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        platform::Keychain::flush();
        // The keys themselves must be gone, not just false: the check asks for their presence,
        // where flag() would not tell the two apart.
        QVERIFY(!lockrules::AppGroup::defaults().contains(QStringLiteral("lock.restoring")));
        QVERIFY(!lockrules::AppGroup::defaults().contains(QStringLiteral("lock.restoring.strongChosen")));
    }

    void reminderPlan_data() {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QList<int>>("offsets");
        const QString longAgo = "2026-01-01 09:00:00";
        // Offsets are days from today, so a full plan is today's 17:00 and the seven after it. A
        // day that is dropped is not made up for at the far end: without today the plan has seven
        // entries.
        const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
        const QList<int> fromTomorrow{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("10:00") << longAgo << "" << false << "2026-03-10 10:00:00" << all;
        QTest::newRow("16:00, today paid ahead") << longAgo << "2026-03-10 17:00:00" << false << "2026-03-10 16:00:00" << fromTomorrow;
        QTest::newRow("16:59:59") << longAgo << "" << false << "2026-03-10 16:59:59" << all;
        // At 17:00:00 exactly the lock has begun and today's reminder is too late; one second
        // earlier it is still planned.
        QTest::newRow("17:00:00") << longAgo << "" << false << "2026-03-10 17:00:00" << fromTomorrow;
        QTest::newRow("18:00") << longAgo << "" << false << "2026-03-10 18:00:00" << fromTomorrow;
        QTest::newRow("18:00, tomorrow paid ahead") << longAgo << "2026-03-11 17:00:00" << false << "2026-03-10 18:00:00" << QList<int>{2, 3, 4, 5, 6, 7};
        QTest::newRow("first start at 10:00") << "2026-03-10 10:00:00" << "" << false << "2026-03-10 10:00:00" << all;
        // The lock is counted from 18:30, after today's 17:00, so no lock begins today although
        // the clock still stands at noon. The first reminder is tomorrow's.
        QTest::newRow("enabled after today's 17:00") << "2026-03-10 18:30:00" << "" << false << "2026-03-10 12:00:00" << fromTomorrow;
        QTest::newRow("bypass") << longAgo << "" << true << "2026-03-10 10:00:00" << QList<int>{};
    }
    void reminderPlan() {
        QFETCH(QString, enabled);
        QFETCH(QString, credited);
        QFETCH(bool, bypass);
        QFETCH(QString, now);
        QFETCH(QList<int>, offsets);
        LockSettings::setEnabledAt(opt(enabled));
        LockSettings::setCreditedLockStart(opt(credited));
        LockSettings::setFlag(LockSettings::bypassKey, bypass);
        // A stale reminder from an earlier run is always replaced or removed.
        center->add({QStringLiteral("lock-0"), QStringLiteral("old"), QStringLiteral("old"), true, {}, false});
        // Belongs to another feature. It has to survive the rescheduling, which may remove just
        // its own "lock-" requests, and the last check looks for it.
        center->add({QStringLiteral("savings-reminder"), QStringLiteral("s"), QStringLiteral("s"), true, {}, false});
        platform::Clock::freezeAt(*opt(now));
        NotificationScheduler::reschedule();

        QList<int> got;
        const QDate today = locktest::local(now.toLatin1().constData()).date();
        for (const platform::NotificationRequest &r : std::as_const(center->requests)) {
            if (r.identifier == QLatin1String("savings-reminder"))
                continue;
            // Skips the five characters of "lock-", so "lock-3" gives 3. A tail that is no number
            // would give 0, and the comparison of the rebuilt identifier below then fails instead
            // of passing as today.
            const int offset = r.identifier.mid(5).toInt();
            got.append(offset);
            QCOMPARE(r.identifier, QStringLiteral("lock-%1").arg(offset));
            QCOMPARE(r.title, QStringLiteral("🔒 17:00 — your apps are locked"));
            QCOMPARE(r.body, QStringLiteral("Time to Tacklewise. Open Steadfell, roll today's problem and show proof to unlock."));
            QVERIFY(r.sound);
            QVERIFY(!r.repeats);
            const QDate day = today.addDays(offset);
            // Year, month and day are filled in as well as the hour, which ties each request to a
            // single date. With the hour and minute alone the eight reminders would share one
            // trigger.
            platform::DateComponents expected;
            expected.year = day.year();
            expected.month = day.month();
            expected.day = day.day();
            expected.hour = 17;
            expected.minute = 0;
            QCOMPARE(r.trigger, expected);
        }
        // The order in which requests are added is of no concern, but their number is: a day
        // planned twice would stay in the list twice and fail the comparison.
        std::sort(got.begin(), got.end());
        QCOMPARE(got, offsets);
        QVERIFY(std::any_of(center->requests.cbegin(), center->requests.cend(),
                            [](const auto &r) { return r.identifier == QLatin1String("savings-reminder"); }));
    }
};

QTEST_GUILESS_MAIN(TstLockBackup)
#include "tst_lockbackup.moc"
