// The daily lock rules on the app-group settings, in a fixed time zone.
#include "lockrules/LockLogic.h"
#include "lockrules/LockTestEnv.h"

#include <QTest>

using namespace lockrules;
using locktest::local;

namespace {

// Checks when the lock counts as on, which 17:00 a proof pays for and when the next lock comes.
// Each case puts its state into the app-group settings through store(), then hands LockLogic an
// explicit "now", so no result hangs on the real clock. Times are written as local text and turned
// into dates by at() and opt(). The settings and the time zone are shared by the whole process:
// the settings are emptied before every case, and a test that changes the zone has to put it back.
const auto opt = locktest::maybeLocal;

QDateTime at(const QString &text) {
    return local(text);
}

// Stored state of one case: enabledAt, credited (both local texts, empty for absent), flags.
void store(const QString &enabled, const QString &credited, bool bypass = false, bool force = false) {
    // A key left from an earlier state would count as part of this case, since empty texts and
    // false flags below write nothing. The clearing is what makes them mean absent.
    locktest::clearLockSettings();
    // Every write is saved to disk at once: write only what the case sets.
    if (!enabled.isEmpty())
        LockSettings::setEnabledAt(opt(enabled));
    if (!credited.isEmpty())
        LockSettings::setCreditedLockStart(opt(credited));
    // A false flag is left unwritten, so the cases rely on an absent flag reading as off.
    if (bypass)
        LockSettings::setFlag(LockSettings::bypassKey, true);
    if (force)
        LockSettings::setFlag(LockSettings::forceLockKey, true);
}

}  // namespace

class TstLockLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<locktest::IsolatedHome> home;

private slots:
    // Runs before the first init(), which already opens the settings; the home must be in place by
    // then. It is a member because its temporary folder is deleted along with it.
    void initTestCase() { home = locktest::setUpProcess(); }
    // Qt Test calls this before every data row, not just once for each test function.
    void init() { locktest::clearLockSettings(); }

    // A period includes its first instant: at 16:59:59 the latest start is still yesterday's, and
    // at 17:00:00 it is today's. Midnight changes nothing.
    void currentLockStart_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::newRow("one second before 17:00") << "2026-03-10 16:59:59" << "2026-03-09 17:00:00";
        QTest::newRow("exactly 17:00") << "2026-03-10 17:00:00" << "2026-03-10 17:00:00";
        QTest::newRow("evening") << "2026-03-10 23:59:59" << "2026-03-10 17:00:00";
        QTest::newRow("after midnight") << "2026-03-11 00:00:00" << "2026-03-10 17:00:00";
        // Clocks go forward in the night before, so only 16 hours lie between the two times.
        // Taking 24 hours from 17:00 on the 29th would give 16:00 on the 28th; the start has to be
        // found by calendar day.
        QTest::newRow("morning after a DST switch") << "2026-03-29 10:00:00" << "2026-03-28 17:00:00";
    }
    void currentLockStart() {
        QFETCH(QString, now);
        QFETCH(QString, start);
        QCOMPARE(LockLogic::currentLockStart(at(now)), at(start));
        // lockTime is 17:00 on the date of "now" itself, whether past or still to come. In the
        // "after midnight" row it is the 11th at 17:00 while the current start is the 10th. The
        // first ten characters of the text are its date.
        QCOMPARE(LockLogic::lockTime(at(now)), at(now.left(10) + QStringLiteral(" 17:00:00")));
    }

    // The rows rest on one rule: a period is paid when the credit lies less than 60 seconds from
    // its start, on either side. Unpaid periods are locked unless the lock was first enabled after
    // that start; the two flags override all of this.
    void isLocked_data() {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("locked");
        const QString longAgo = "2026-01-01 09:00:00";
        QTest::newRow("nothing credited") << longAgo << "" << false << false << "2026-03-10 20:00:00" << true;
        QTest::newRow("credit 59 s before start") << longAgo << "2026-03-10 16:59:01" << false << false << "2026-03-10 20:00:00" << false;
        QTest::newRow("credit 59 s after start") << longAgo << "2026-03-10 17:00:59" << false << false << "2026-03-10 20:00:00" << false;
        QTest::newRow("credit 60 s before start") << longAgo << "2026-03-10 16:59:00" << false << false << "2026-03-10 20:00:00" << true;
        QTest::newRow("credit 60 s after start") << longAgo << "2026-03-10 17:01:00" << false << false << "2026-03-10 20:00:00" << true;
        // With this row and the next, one second turns a paid period into an unpaid one: the
        // credit matches the start on the 9th, but is a full day away from the start on the 10th.
        QTest::newRow("yesterday's credit at 16:59:59") << longAgo << "2026-03-09 17:00:00" << false << false << "2026-03-10 16:59:59" << false;
        QTest::newRow("yesterday's credit at 17:00:00") << longAgo << "2026-03-09 17:00:00" << false << false << "2026-03-10 17:00:00" << true;
        // Enabled at 18:30, after the period began at 17:00, so that period is free up to the
        // following 17:00, as the next two rows show.
        QTest::newRow("first start 18:30, same evening") << "2026-03-10 18:30:00" << "" << false << false << "2026-03-10 18:31:00" << false;
        QTest::newRow("first start 18:30, next morning") << "2026-03-10 18:30:00" << "" << false << false << "2026-03-11 16:59:59" << false;
        QTest::newRow("first start 18:30, next 17:00") << "2026-03-10 18:30:00" << "" << false << false << "2026-03-11 17:00:00" << true;
        // Only enabling later than the start gives a free period; the very same instant does not.
        QTest::newRow("enabled exactly at the start") << "2026-03-10 17:00:00" << "" << false << false << "2026-03-10 17:30:00" << true;
        QTest::newRow("bypass") << longAgo << "" << true << false << "2026-03-10 20:00:00" << false;
        QTest::newRow("force lock over a fresh credit") << longAgo << "2026-03-10 17:00:00" << false << true << "2026-03-10 20:00:00" << true;
        QTest::newRow("force lock in a free period") << "2026-03-10 18:30:00" << "" << false << true << "2026-03-10 19:00:00" << true;
        QTest::newRow("bypass wins over force") << longAgo << "" << true << true << "2026-03-10 20:00:00" << false;
        // Today's 17:00 paid ahead: the running period stays paid, and so does the next.
        QTest::newRow("paid ahead, morning") << longAgo << "2026-03-10 17:00:00" << false << false << "2026-03-10 10:00:00" << false;
        QTest::newRow("paid ahead, 16:59:59") << longAgo << "2026-03-10 17:00:00" << false << false << "2026-03-10 16:59:59" << false;
        QTest::newRow("paid ahead, 17:00") << longAgo << "2026-03-10 17:00:00" << false << false << "2026-03-10 17:00:00" << false;
        QTest::newRow("paid ahead, day after") << longAgo << "2026-03-10 17:00:00" << false << false << "2026-03-11 17:00:00" << true;
        // At 10:00 on the 10th the running period began on the 9th and the next begins on the
        // 10th. A credit for the 11th matches neither, so being later than "now" is not enough to
        // count as paid.
        QTest::newRow("credit two days ahead pays nothing now") << longAgo << "2026-03-11 17:00:00" << false << false << "2026-03-10 10:00:00" << true;
    }
    void isLocked() {
        QFETCH(QString, enabled);
        QFETCH(QString, credited);
        QFETCH(bool, bypass);
        QFETCH(bool, force);
        QFETCH(QString, now);
        QFETCH(bool, locked);
        store(enabled, credited, bypass, force);
        QCOMPARE(LockLogic::isLocked(at(now)), locked);
    }

    // Both wrongly typed values would unlock if they were accepted: the text names the very 17:00
    // that began the period, and the bytes sit under the bypass key. The final check therefore
    // covers the two at once.
    void mistypedValuesReadAsAbsent() {
        store("2026-01-01 09:00:00", "");
        AppGroup::defaults().setValue(LockSettings::creditedKey, QStringLiteral("2026-03-10T17:00:00"));
        AppGroup::defaults().setValue(LockSettings::bypassKey, QByteArray("\x01"));
        QVERIFY(!LockSettings::creditedLockStart());
        QVERIFY(LockLogic::isLocked(at("2026-03-10 20:00:00")));
    }

    // A proof first pays the running period. If that is paid or free and today's 17:00 is still to
    // come, it pays that one instead; after 17:00 it leaves the credit alone.
    void creditCompletion_data() {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("creditedAfter");
        const QString longAgo = "2026-01-01 09:00:00";
        QTest::newRow("evening proof") << longAgo << "" << false << "2026-03-10 20:00:00" << "2026-03-10 17:00:00";
        QTest::newRow("morning proof pays yesterday's") << longAgo << "2026-03-08 17:00:00" << false << "2026-03-11 10:00:00" << "2026-03-10 17:00:00";
        // The credit is 30 seconds off the start, within the tolerance, so it counts as paid and
        // is not rewritten to the exact 17:00.
        QTest::newRow("evening, already paid") << longAgo << "2026-03-10 17:00:30" << false << "2026-03-10 20:00:00" << "2026-03-10 17:00:30";
        QTest::newRow("morning, already paid: ahead") << longAgo << "2026-03-10 17:00:00" << false << "2026-03-11 10:00:00" << "2026-03-11 17:00:00";
        // Paying ahead stops at the coming 17:00; another proof does not move the credit on to the
        // 12th.
        QTest::newRow("morning, already ahead") << longAgo << "2026-03-11 17:00:00" << false << "2026-03-11 11:00:00" << "2026-03-11 17:00:00";
        QTest::newRow("free period before 17:00") << "2026-03-11 09:00:00" << "" << false << "2026-03-11 11:00:00" << "2026-03-11 17:00:00";
        QTest::newRow("free period after 17:00") << "2026-03-10 18:30:00" << "" << false << "2026-03-10 20:00:00" << "";
        QTest::newRow("forced, period already paid") << longAgo << "2026-03-10 17:00:00" << true << "2026-03-10 20:00:00" << "2026-03-10 17:00:00";
        QTest::newRow("forced, period unpaid") << longAgo << "2026-03-09 17:00:00" << true << "2026-03-10 20:00:00" << "2026-03-10 17:00:00";
        // Same credit and time as the "morning, already paid: ahead" row, but here the proof is
        // used up on lifting the forced lock, so the 11th stays unpaid.
        QTest::newRow("forced in the morning, paid") << longAgo << "2026-03-10 17:00:00" << true << "2026-03-11 10:00:00" << "2026-03-10 17:00:00";
    }
    void creditCompletion() {
        QFETCH(QString, enabled);
        QFETCH(QString, credited);
        QFETCH(bool, force);
        QFETCH(QString, now);
        QFETCH(QString, creditedAfter);
        // Bypass stays off, so the unlocked result checked at the end has to come from the credit
        // or a free period.
        store(enabled, credited, false, force);
        LockLogic::creditCompletion(at(now));
        QCOMPARE(LockSettings::creditedLockStart(), opt(creditedAfter));
        QCOMPARE(LockSettings::flag(LockSettings::forceLockKey), false);
        QVERIFY(!LockLogic::isLocked(at(now)));
    }

    // A day's worth of proofs never locks the user again, and the coming 17:00 stays paid.
    void repeatedMorningProofs() {
        // The stale credit leaves the morning locked. The 08:00 proof pays the period begun on the
        // 10th, the 09:00 one pays the 11th ahead, and the last two change nothing.
        store("2026-01-01 09:00:00", "2026-03-08 17:00:00");
        for (const char *t : {"2026-03-11 08:00:00", "2026-03-11 09:00:00", "2026-03-11 12:00:00", "2026-03-11 16:59:59"}) {
            LockLogic::creditCompletion(local(t));
            QVERIFY2(!LockLogic::isLocked(local(t)), t);
        }
        QCOMPARE(LockSettings::creditedLockStart(), local("2026-03-11 17:00:00"));
        QVERIFY(!LockLogic::isLocked(local("2026-03-11 17:00:00")));
        QVERIFY(!LockLogic::isLocked(local("2026-03-12 16:59:59")));
        QVERIFY(LockLogic::isLocked(local("2026-03-12 17:00:00")));
        QCOMPARE(LockLogic::nextLockDate(local("2026-03-11 16:00:00")), local("2026-03-12 17:00:00"));
    }

    // The answer is the first unpaid 17:00 strictly after "now", even while a lock is running. A
    // free period ends at the coming 17:00, so that one is returned; with bypass on there is no
    // date at all.
    void nextLockDate_data() {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("next");
        const QString longAgo = "2026-01-01 09:00:00";
        QTest::newRow("18:00: tomorrow") << longAgo << "" << false << "2026-03-10 18:00:00" << "2026-03-11 17:00:00";
        QTest::newRow("17:00 exactly: tomorrow") << longAgo << "" << false << "2026-03-10 17:00:00" << "2026-03-11 17:00:00";
        QTest::newRow("10:00 paid ahead: tomorrow") << longAgo << "2026-03-10 17:00:00" << false << "2026-03-10 10:00:00" << "2026-03-11 17:00:00";
        QTest::newRow("10:00: today") << longAgo << "" << false << "2026-03-10 10:00:00" << "2026-03-10 17:00:00";
        QTest::newRow("10:00 on the first, free day") << "2026-03-10 09:00:00" << "" << false << "2026-03-10 10:00:00" << "2026-03-10 17:00:00";
        QTest::newRow("18:00, tomorrow paid ahead") << longAgo << "2026-03-11 17:00:00" << false << "2026-03-10 18:00:00" << "2026-03-12 17:00:00";
        QTest::newRow("bypass") << longAgo << "" << true << "2026-03-10 10:00:00" << "";
    }
    void nextLockDate() {
        QFETCH(QString, enabled);
        QFETCH(QString, credited);
        QFETCH(bool, bypass);
        QFETCH(QString, now);
        QFETCH(QString, next);
        store(enabled, credited, bypass, false);
        QCOMPARE(LockLogic::nextLockDate(at(now)), opt(next));
    }

    // Pacific/Apia skipped 2011-12-30 entirely: there was no 17:00 that day.
    void skippedDay() {
        // The zone applies to the whole process, and local() reads it at each call, so it has to
        // change before any date below is made.
        locktest::useZone("Pacific/Apia");
        store("2011-01-01 09:00:00", "");
        QCOMPARE(LockLogic::currentLockStart(local("2011-12-31 10:00:00")), local("2011-12-29 17:00:00"));
        QCOMPARE(LockLogic::nextLockDate(local("2011-12-29 18:00:00")), local("2011-12-31 17:00:00"));
        // With no 17:00 on the 30th, the period begun on the 29th runs until the 31st at 17:00. A
        // proof on the morning of the 31st therefore pays the 29th.
        LockLogic::creditCompletion(local("2011-12-31 10:00:00"));
        QCOMPARE(LockSettings::creditedLockStart(), local("2011-12-29 17:00:00"));
        QVERIFY(!LockLogic::isLocked(local("2011-12-31 16:59:59")));
        QVERIFY(LockLogic::isLocked(local("2011-12-31 17:00:00")));
        // Puts back the zone that every other case's times are written for.
        locktest::useZone("Europe/Amsterdam");
    }
};

QTEST_GUILESS_MAIN(TstLockLogic)
#include "tst_locklogic.moc"
