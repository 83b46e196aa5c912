// Period keys, labels, starts and steps, and the two goal streaks.
#include "goals/GoalPeriod.h"
#include "goals/SavingsGoal.h"
#include "platform/time/Clock.h"

#include <QtTest>
#include <ctime>

using goals::GoalPeriod;
using goals::PersonalGoal;
using goals::SavingsGoal;
using CheckInList = QList<QPair<int, double>>;

namespace {

// Reads the fields as wall time in the process's zone, so it depends on initTestCase() having set
// that zone first.
QDateTime local(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

}  // namespace

class TestGoalPeriod : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Amsterdam is ahead of UTC and has daylight saving, which the rows on UTC input and on
        // the March clock change rely on.
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
    }
    void cleanup() { platform::Clock::setSource({}); }

    void keys_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("key");
        QTest::newRow("day") << local(2026, 3, 5) << int(GoalPeriod::Day) << "2026-03-05";
        QTest::newRow("month") << local(2026, 3, 5) << int(GoalPeriod::Month) << "2026-M03";
        // Day and month keys are zero-padded, week keys are not. 5 January 2026 is the Monday that
        // opens ISO week 2.
        QTest::newRow("week unpadded") << local(2026, 1, 5) << int(GoalPeriod::Week) << "2026-W2";
        // A Monday whose week holds the first Thursday of 2026, so the key carries the ISO year
        // 2026 and not the calendar year 2025.
        QTest::newRow("december in next ISO year") << local(2025, 12, 29) << int(GoalPeriod::Week) << "2026-W1";
        // The other way round: this Friday still belongs to the last week of 2026.
        QTest::newRow("january in week 53") << local(2027, 1, 1) << int(GoalPeriod::Week) << "2026-W53";
        QTest::newRow("sunday ends the week") << local(2026, 1, 11, 23, 59, 59) << int(GoalPeriod::Week) << "2026-W2";
        // Keys follow the local day, not UTC: 00:30 in Amsterdam is still the previous day in UTC.
        QTest::newRow("local midnight") << local(2026, 3, 5, 0, 30) << int(GoalPeriod::Day) << "2026-03-05";
        // 23:30 UTC on the 4th is 00:30 on the 5th in Amsterdam, so the key must come from the
        // time converted to local.
        QTest::newRow("utc input") << QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC) << int(GoalPeriod::Day)
                                   << "2026-03-05";
    }
    void keys() {
        QFETCH(QDateTime, at);
        QFETCH(int, period);
        QFETCH(QString, key);
        // The period travels as an int in the data table and is turned back into the enum value
        // here.
        QCOMPARE(GoalPeriod(GoalPeriod::Value(period)).key(at), key);
    }

    void labelsAndRawValues() {
        QCOMPARE(GoalPeriod(GoalPeriod::Day).thisOne(), QStringLiteral("today"));
        QCOMPARE(GoalPeriod(GoalPeriod::Week).thisOne(), QStringLiteral("this week"));
        QCOMPARE(GoalPeriod(GoalPeriod::Month).thisOne(), QStringLiteral("this month"));
        // Going through allCases() means a period added there is checked for a raw value that
        // reads back as itself.
        for (const GoalPeriod p : GoalPeriod::allCases())
            QCOMPARE(GoalPeriod::fromRawValue(p.rawValue()), std::optional<GoalPeriod>(p));
        // Raw values are case-sensitive, and unknown text gives an empty optional rather than a
        // default period.
        QVERIFY(!GoalPeriod::fromRawValue(QStringLiteral("Week")));
        QVERIFY(!GoalPeriod::fromRawValue(QStringLiteral("year")));
    }

    void starts_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("day") << local(2026, 3, 4, 15, 20) << int(GoalPeriod::Day) << local(2026, 3, 4, 0, 0);
        QTest::newRow("wednesday to monday") << local(2026, 3, 4, 15, 20) << int(GoalPeriod::Week) << local(2026, 3, 2, 0, 0);
        // The week of Friday 1 January 2027 starts on Monday 28 December, in the year before.
        QTest::newRow("week across year end") << local(2027, 1, 1, 9) << int(GoalPeriod::Week) << local(2026, 12, 28, 0, 0);
        QTest::newRow("month") << local(2026, 3, 31, 23) << int(GoalPeriod::Month) << local(2026, 3, 1, 0, 0);
    }
    void starts() {
        QFETCH(QDateTime, at);
        QFETCH(int, period);
        QFETCH(QDateTime, start);
        QCOMPARE(GoalPeriod(GoalPeriod::Value(period)).start(at), start);
    }

    void back_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDateTime>("expected");
        // Stepping back keeps the time of day; unlike start(), it does not snap to the beginning
        // of the period.
        QTest::newRow("days keep the time") << local(2026, 3, 5, 18, 45, 10) << int(GoalPeriod::Day) << 3
                                            << local(2026, 3, 2, 18, 45, 10);
        // 29 March 2026 is the spring-forward day in Amsterdam: the wall time is kept.
        QTest::newRow("days across DST") << local(2026, 3, 30, 12) << int(GoalPeriod::Day) << 2 << local(2026, 3, 28, 12);
        QTest::newRow("weeks across year end") << local(2026, 1, 5, 8) << int(GoalPeriod::Week) << 2 << local(2025, 12, 22, 8);
        // February 2026 has no 31st, so the day is cut to the 28th. Spilling over into 3 March
        // would leave the step in the same month and count it twice in a streak.
        QTest::newRow("months do not wrap") << local(2026, 3, 31, 7) << int(GoalPeriod::Month) << 1 << local(2026, 2, 28, 7);
        QTest::newRow("months across year") << local(2026, 1, 15) << int(GoalPeriod::Month) << 2 << local(2025, 11, 15);
        QTest::newRow("zero") << local(2026, 1, 15) << int(GoalPeriod::Week) << 0 << local(2026, 1, 15);
    }
    void back() {
        QFETCH(QDateTime, from);
        QFETCH(int, period);
        QFETCH(int, n);
        QFETCH(QDateTime, expected);
        QCOMPARE(GoalPeriod(GoalPeriod::Value(period)).back(n, from), expected);
    }

    void weekKeysStepAcrossYearEnd() {
        const GoalPeriod week(GoalPeriod::Week);
        // Wednesday 6 January 2027 lies in week 1; seven days earlier is 30 December in week 53,
        // and another seven 23 December in week 52.
        const QDateTime from = local(2027, 1, 6);
        QStringList keys;
        for (int i = 0; i < 3; ++i)
            keys << week.key(week.back(i, from));
        QCOMPARE(keys, (QStringList{"2027-W1", "2026-W53", "2026-W52"}));
    }

    // Savings check-ins given as amounts per period offset (0 = current period, 1 = previous
    // ...); a missing offset has no check-in.
    void savingsStreak_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<CheckInList>("checkIns");
        QTest::addColumn<int>("streak");
        using L = QList<QPair<int, double>>;
        QTest::newRow("none") << int(GoalPeriod::Week) << L{} << 0;
        // A current period without a check-in does not break the streak, as it can still be made;
        // counting then starts at the previous one.
        QTest::newRow("three before, none now") << int(GoalPeriod::Week) << L{{1, 10}, {2, 10}, {3, 10}} << 3;
        QTest::newRow("four with now") << int(GoalPeriod::Week) << L{{0, 10}, {1, 10}, {2, 10}, {3, 10}} << 4;
        // An amount of 0 is a skip, and unlike a missing check-in it ends the streak even in the
        // current period.
        QTest::newRow("now skipped") << int(GoalPeriod::Week) << L{{0, 0}, {1, 10}, {2, 10}} << 0;
        // For an earlier period a missing check-in does stop the count: offset 1 is absent, so
        // only offset 0 counts.
        QTest::newRow("gap stops") << int(GoalPeriod::Week) << L{{0, 5}, {2, 10}} << 1;
        QTest::newRow("skip stops") << int(GoalPeriod::Month) << L{{1, 5}, {2, 0}, {3, 5}} << 1;
        // January back to October. Each 5 counts although the goal's amount is 10, so any of these
        // sums above zero keeps the streak.
        QTest::newRow("months across year") << int(GoalPeriod::Month) << L{{0, 5}, {1, 5}, {2, 5}, {3, 5}} << 4;
        QTest::newRow("days") << int(GoalPeriod::Day) << L{{1, 1}, {2, 1}} << 2;
    }
    void savingsStreak() {
        QFETCH(int, period);
        QFETCH(CheckInList, checkIns);
        QFETCH(int, streak);
        // A date in mid-January, so that stepping back by weeks or months crosses the year end.
        const QDateTime now = local(2026, 1, 14, 10);  // a Wednesday
        platform::Clock::freezeAt(now);
        SavingsGoal g;
        g.weeklyAmount = 10;
        g.period = GoalPeriod::Value(period);
        // Offsets become keys through the goal's own period, so the fixture files each check-in
        // under the key of that day, week or month.
        for (const auto &[offset, amount] : checkIns)
            g.checkIns.insert(g.period->key(g.period->back(offset, now)), amount);
        QCOMPARE(g.streak(), streak);
    }

    // The period is left unset, and two check-ins under week keys still count as a streak of 2.
    void savingsWithoutPeriodIsWeekly() {
        const QDateTime now = local(2026, 1, 14, 10);
        platform::Clock::freezeAt(now);
        SavingsGoal g;
        const GoalPeriod week(GoalPeriod::Week);
        g.checkIns.insert(week.key(week.back(1, now)), 3);
        g.checkIns.insert(week.key(week.back(2, now)), 3);
        QCOMPARE(g.streak(), 2);
    }

    void personalStreak() {
        const QDateTime now = local(2026, 1, 14, 10);
        platform::Clock::freezeAt(now);
        PersonalGoal g;
        g.period = GoalPeriod::Day;
        const GoalPeriod day(GoalPeriod::Day);
        // Today and yesterday are done, the day before is marked not done, so the streak is 2 and
        // the done day beyond it does not count.
        g.checkIns.insert(day.key(now), true);
        g.checkIns.insert(day.key(day.back(1, now)), true);
        g.checkIns.insert(day.key(day.back(2, now)), false);
        g.checkIns.insert(day.key(day.back(3, now)), true);
        QCOMPARE(g.streak(), 2);
        // Inserting under today's key replaces the value; an explicit false ends the streak at 0.
        g.checkIns.insert(day.key(now), false);
        QCOMPARE(g.streak(), 0);
        // With today's entry gone, counting begins at yesterday and stops at the false before it.
        g.checkIns.remove(day.key(now));
        QCOMPARE(g.streak(), 1);
        // Counts the done days regardless of gaps: yesterday and three days ago.
        QCOMPARE(g.timesDone(), 2);
    }

    void recentHistory() {
        const QDateTime now = local(2026, 1, 14, 10);
        platform::Clock::freezeAt(now);
        const GoalPeriod week(GoalPeriod::Week);
        SavingsGoal g;
        g.weeklyAmount = 5;
        g.createdAt = platform::Timestamp::fromDateTime(local(2026, 1, 12, 9));  // Monday this week
        using R = QList<std::optional<bool>>;
        const std::optional<bool> none;
        // There are eight places whatever the goal's age. Weeks before its creation are empty, and
        // so is the current week while it has no check-in.
        QCOMPARE(g.recent(), (R{none, none, none, none, none, none, none, none}));
        g.checkIns.insert(week.key(now), 5);
        QCOMPARE(g.recent(), (R{none, none, none, none, none, none, none, true}));
        // A check-in of 0 shows as false, which is distinct from the empty value of a week without
        // one.
        g.checkIns.insert(week.key(now), 0);
        QCOMPARE(g.recent().last(), std::optional<bool>(false));

        // An older goal: oldest first, the last entry is the current period.
        g.createdAt = platform::Timestamp::fromDateTime(local(2025, 12, 3, 9));  // 6 weeks back
        g.checkIns.clear();
        // A check-in i weeks back lands at place 7 - i: 6 weeks at place 1, 2 weeks at place 5, 1
        // week at place 6. Weeks 5 to 3 fall within the goal's life but have no check-in, so they
        // stay empty rather than false.
        g.checkIns.insert(week.key(week.back(6, now)), 5);
        g.checkIns.insert(week.key(week.back(2, now)), 0);
        g.checkIns.insert(week.key(week.back(1, now)), 5);
        QCOMPARE(g.recent(), (R{none, true, none, none, none, false, true, none}));
        // 5 + 0 + 5 = 10, and the week with 0 is not counted as a time saved.
        QCOMPARE(g.totalSaved(), 10.0);
        QCOMPARE(g.timesSaved(), 2);
    }

    void format_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Whole amounts show no decimals, others exactly two.
        QTest::newRow("whole") << "€" << 12.0 << "€12";
        QTest::newRow("fraction") << "€" << 12.5 << "€12.50";
        // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the expected text
        // takes the even digit.
        QTest::newRow("rounded") << "$" << 0.125 << "$0.12";
        // The currency text goes in front unchanged, so a space after a code has to be part of it.
        QTest::newRow("code with space") << "CHF " << 7.0 << "CHF 7";
        QTest::newRow("zero") << "€" << 0.0 << "€0";
        // Minus zero equals zero but carries a sign, which must not reach the text.
        QTest::newRow("negative zero") << "€" << -0.0 << "€0";
        // Above the largest 64-bit integer, about 9.2e18, so whole amounts cannot be printed by
        // way of such a cast.
        QTest::newRow("beyond 64-bit") << "€" << 1e20 << "€100000000000000000000";
        // Values that are not finite show a dash after the currency instead of a number.
        QTest::newRow("not a number") << "€" << qQNaN() << "€–";
        QTest::newRow("infinite") << "€" << qInf() << "€–";
    }
    void format() {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, text);
        SavingsGoal g;
        g.currency = currency;
        QCOMPARE(g.format(amount), text);
    }
};

QTEST_GUILESS_MAIN(TestGoalPeriod)
#include "tst_goalperiod.moc"
