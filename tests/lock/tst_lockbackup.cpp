// The keychain copy of the lock state and the 17:00 reminders.
#include "lock/LockBackup.h"
#include "lock/NotificationScheduler.h"
#include "lockrules/LockTestEnv.h"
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

const auto opt = locktest::maybeLocal;

QDateTime fromReference(double seconds) {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

}  // namespace

class TstLockBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<locktest::IsolatedHome> home;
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
        QTest::addColumn<int>("strong");  // -1 absent
        QTest::newRow("full") << QByteArray(R"({"enabledAt": 700000000.5, "credited": 700010000, "strongLock": true})") << true << true << true << 1;
        QTest::newRow("empty object") << QByteArray("{}") << true << false << false << -1;
        QTest::newRow("nulls count as absent") << QByteArray(R"({"enabledAt": null, "strongLock": null})") << true << false << false << -1;
        QTest::newRow("other keys ignored") << QByteArray(R"({"strongLock": false, "extra": "x"})") << true << false << false << 0;
        QTest::newRow("date as text") << QByteArray(R"({"enabledAt": "2024-01-01"})") << false << false << false << -1;
        QTest::newRow("flag as number") << QByteArray(R"({"strongLock": 1})") << false << false << false << -1;
        QTest::newRow("not an object") << QByteArray("[1]") << false << false << false << -1;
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
        if (!s)
            return;
        QCOMPARE(s->enabledAt.has_value(), hasEnabled);
        QCOMPARE(s->credited.has_value(), hasCredited);
        QCOMPARE(s->strongLock.has_value() ? int(*s->strongLock) : -1, strong);
        if (hasEnabled)
            QCOMPARE(*s->enabledAt, fromReference(700000000.5));
    }

    void saveWritesAllThreeFields() {
        LockSettings::setEnabledAt(local("2026-03-10 09:00:00"));
        LockBackup::save();
        const auto saved = LockBackup::Snapshot::fromJson(keychain->items.value(QStringLiteral("backup.lock")));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, local("2026-03-10 09:00:00"));
        QVERIFY(!saved->credited);
        QCOMPARE(saved->strongLock, std::optional<bool>(false));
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
        const LockBackup::Snapshot full{local("2026-02-01 10:00:00"), local("2026-03-09 17:00:00"), true};
        const QByteArray fullJson = full.toJson();
        QTest::newRow("fresh installation") << fullJson << "" << "" << false << "2026-02-01 10:00:00" << "2026-03-09 17:00:00" << true;
        QTest::newRow("settings intact: copy unread") << fullJson << "2026-03-01 08:00:00" << "" << false << "2026-03-01 08:00:00" << "" << false;
        QTest::newRow("existing credit wins") << fullJson << "" << "2026-03-10 17:00:00" << false << "2026-02-01 10:00:00" << "2026-03-10 17:00:00" << true;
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
        LockBackup::restoreIfNeeded(&manager, [&] { ++heard; });
        QCOMPARE(LockSettings::enabledAt(), std::nullopt);
        const QString now = QStringLiteral("2026-06-01 09:00:00");
        LockSettings::setEnabledAt(opt(now));
        LockBackup::save();
        platform::Keychain::flush();
        QCOMPARE(keychain->items.value(QStringLiteral("backup.lock")), copy.toJson());

        keychain->unlock();
        QTRY_COMPARE(heard, restored ? 1 : 0);
        QCOMPARE(LockSettings::enabledAt(), opt(restored ? copied : now));
        QCOMPARE(LockSettings::flag(LockSettings::strongKey), restored);
        platform::Keychain::flush();
        const auto saved = LockBackup::Snapshot::fromJson(keychain->items.value(QStringLiteral("backup.lock")));
        QVERIFY(saved);
        QCOMPARE(saved->enabledAt, opt(restored ? copied : now));
    }

    // A copy the keyring could not read, or did not answer for before the quit, is not "no
    // copy": the lock counted from this start's stamp never goes over it, a strong lock switched
    // meanwhile stays as chosen, and the copy is taken up when it answers (a start after a
    // quit takes it up too).
    void restoreWaitsForAnAnswer_data() {
        QTest::addColumn<bool>("readsFail");
        QTest::addColumn<bool>("quitsFirst");
        QTest::newRow("the first reads fail") << true << false;
        QTest::newRow("locked until after a quit") << false << true;
    }
    void restoreWaitsForAnAnswer() {
        QFETCH(bool, readsFail);
        QFETCH(bool, quitsFirst);
        auto keyring = std::make_shared<platform::FailingReadsKeychain>();
        keyring->failingReads = readsFail ? 2 : 0;
        keyring->locked = quitsFirst;
        platform::Keychain::setBackend(keyring);
        const QString earlier = QStringLiteral("2025-01-10 08:00:00");
        LockBackup::Snapshot copy;
        copy.enabledAt = opt(earlier);
        copy.strongLock = false;
        keyring->items.insert(QStringLiteral("backup.lock"), copy.toJson());
        LockSettings::setEnabledAt(std::nullopt);
        LockSettings::setFlag(LockSettings::strongKey, false);

        // The start: no copy answered yet; the lock manager stamps now, the user switches the
        // strong lock on, and the start's save goes out.
        auto manager = std::make_unique<QObject>();
        int heard = 0;
        LockBackup::restoreIfNeeded(manager.get(), [&] { ++heard; });
        const QString now = QStringLiteral("2026-06-01 09:00:00");
        LockSettings::setEnabledAt(opt(now));
        LockSettings::setFlag(LockSettings::strongKey, true);
        LockBackup::save();
        platform::Keychain::flush();
        QCOMPARE(keyring->items.value(QStringLiteral("backup.lock")), copy.toJson());

        if (quitsFirst) {
            manager.reset();  // the quit, with the keyring still locked
            auto next = std::make_shared<platform::InMemoryKeychain>();
            next->items = keyring->items;
            platform::Keychain::setBackend(next);
            manager = std::make_unique<QObject>();
            LockBackup::restoreIfNeeded(manager.get(), [&] { ++heard; });
            LockBackup::save();
            platform::Keychain::flush();
            const auto saved = LockBackup::Snapshot::fromJson(next->items.value(QStringLiteral("backup.lock")));
            QVERIFY(saved);
            QCOMPARE(saved->enabledAt, opt(earlier));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(heard, 1, 10000);
            platform::Keychain::flush();
            const auto saved = LockBackup::Snapshot::fromJson(keyring->items.value(QStringLiteral("backup.lock")));
            QVERIFY(saved);
            QCOMPARE(saved->enabledAt, opt(earlier));
            QCOMPARE(saved->strongLock, std::optional<bool>(true));
        }
        QCOMPARE(LockSettings::enabledAt(), opt(earlier));
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        QVERIFY(!LockSettings::flag(QStringLiteral("lock.restoring")));
    }

    void reminderPlan_data() {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QList<int>>("offsets");
        const QString longAgo = "2026-01-01 09:00:00";
        const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
        const QList<int> fromTomorrow{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("10:00") << longAgo << "" << false << "2026-03-10 10:00:00" << all;
        QTest::newRow("16:00, today paid ahead") << longAgo << "2026-03-10 17:00:00" << false << "2026-03-10 16:00:00" << fromTomorrow;
        QTest::newRow("16:59:59") << longAgo << "" << false << "2026-03-10 16:59:59" << all;
        QTest::newRow("17:00:00") << longAgo << "" << false << "2026-03-10 17:00:00" << fromTomorrow;
        QTest::newRow("18:00") << longAgo << "" << false << "2026-03-10 18:00:00" << fromTomorrow;
        QTest::newRow("18:00, tomorrow paid ahead") << longAgo << "2026-03-11 17:00:00" << false << "2026-03-10 18:00:00" << QList<int>{2, 3, 4, 5, 6, 7};
        QTest::newRow("first start at 10:00") << "2026-03-10 10:00:00" << "" << false << "2026-03-10 10:00:00" << all;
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
        center->add({QStringLiteral("savings-reminder"), QStringLiteral("s"), QStringLiteral("s"), true, {}, false});
        platform::Clock::freezeAt(*opt(now));
        NotificationScheduler::reschedule();

        QList<int> got;
        const QDate today = locktest::local(now.toLatin1().constData()).date();
        for (const platform::NotificationRequest &r : std::as_const(center->requests)) {
            if (r.identifier == QLatin1String("savings-reminder"))
                continue;
            const int offset = r.identifier.mid(5).toInt();
            got.append(offset);
            QCOMPARE(r.identifier, QStringLiteral("lock-%1").arg(offset));
            QCOMPARE(r.title, QStringLiteral("🔒 17:00 — your apps are locked"));
            QCOMPARE(r.body, QStringLiteral("Time to Tacklewise. Open Steadfell, roll today's problem and show proof to unlock."));
            QVERIFY(r.sound);
            QVERIFY(!r.repeats);
            const QDate day = today.addDays(offset);
            platform::DateComponents expected;
            expected.year = day.year();
            expected.month = day.month();
            expected.day = day.day();
            expected.hour = 17;
            expected.minute = 0;
            QCOMPARE(r.trigger, expected);
        }
        std::sort(got.begin(), got.end());
        QCOMPARE(got, offsets);
        QVERIFY(std::any_of(center->requests.cbegin(), center->requests.cend(),
                            [](const auto &r) { return r.identifier == QLatin1String("savings-reminder"); }));
    }
};

QTEST_GUILESS_MAIN(TstLockBackup)
#include "tst_lockbackup.moc"
