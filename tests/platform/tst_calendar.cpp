/*
 * Checks calendar arithmetic in zones where the clock jumps, repeats an hour or leaves out a whole
 * date. Most tests are table-driven: a row names a zone, the test sets it for the process with
 * useZone(), and the result is compared with an instant written in UTC. The zone has to be set
 * before the call, because these Calendar functions take no zone of their own. The day mapper is
 * the exception: it is handed a zone and a span, and is checked against Qt's own conversion.
 */
#include "platform/time/Calendar.h"

#include <QTest>

#include "ZoneTesting.h"

using namespace platform;


class TstCalendar : public QObject {
    Q_OBJECT

private slots:
    void zoneFollowsTz() {
        useZone("America/Santiago");
        QCOMPARE(Calendar::zone().id(), QByteArray("America/Santiago"));
        // A second zone in the same process shows that zone() follows TZ and does not hold on to
        // its first answer.
        useZone("Pacific/Apia");
        QCOMPARE(Calendar::zone().id(), QByteArray("Pacific/Apia"));
    }

    void dateAt_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expected");  // invalid = absent
        // Santiago: 2022-09-11 starts at 01:00 (midnight is skipped), 2023-04-01 has
        // 23:00-00:00 twice.
        QTest::newRow("skipped midnight") << QByteArray("America/Santiago") << day("2022-09-11") << QTime(0, 0) << utc("2022-09-11T04:00:00Z");
        // A time inside the gap is read with the offset from before it: 00:30:15 at -4 is 04:30:15
        // UTC, which the clock shows as 01:30:15.
        QTest::newRow("inside the gap") << QByteArray("America/Santiago") << day("2022-09-11") << QTime(0, 30, 15) << utc("2022-09-11T04:30:15Z");
        // The offset is now -3, so 17:00 is 20:00 UTC. Adding 17 hours to the start of the day
        // would give 18:00 local time instead.
        QTest::newRow("17:00 after the gap") << QByteArray("America/Santiago") << day("2022-09-11") << QTime(17, 0) << utc("2022-09-11T20:00:00Z");
        QTest::newRow("just before the gap") << QByteArray("America/Santiago") << day("2022-09-10") << QTime(23, 59, 59) << utc("2022-09-11T03:59:59Z");
        // Of the two 23:30s the earlier one is taken, still at -3. The second would be 03:30 UTC.
        QTest::newRow("repeated hour, first") << QByteArray("America/Santiago") << day("2023-04-01") << QTime(23, 30) << utc("2023-04-02T02:30:00Z");
        QTest::newRow("midnight after repeat") << QByteArray("America/Santiago") << day("2023-04-02") << QTime(0, 0) << utc("2023-04-02T04:00:00Z");
        QTest::newRow("17:00 after repeat") << QByteArray("America/Santiago") << day("2023-04-02") << QTime(17, 0) << utc("2023-04-02T21:00:00Z");
        // Apia: 2011-12-30 does not exist; 2011-09-24 03:00-04:00 is skipped; 2012-04-01
        // 03:00-04:00 repeats.
        QTest::newRow("missing day") << QByteArray("Pacific/Apia") << day("2011-12-30") << QTime(17, 0) << QDateTime();
        QTest::newRow("missing day, midnight") << QByteArray("Pacific/Apia") << day("2011-12-30") << QTime(0, 0) << QDateTime();
        // Apia is at -10 on this day and at +14 on the 31st, so 17:00 on the two dates is exactly
        // 24 hours apart.
        QTest::newRow("day before missing") << QByteArray("Pacific/Apia") << day("2011-12-29") << QTime(17, 0) << utc("2011-12-30T03:00:00Z");
        QTest::newRow("day after missing") << QByteArray("Pacific/Apia") << day("2011-12-31") << QTime(17, 0) << utc("2011-12-31T03:00:00Z");
        // Read at -11, the offset before the gap, 03:30 is 14:30 UTC, and the clock then shows
        // 04:30.
        QTest::newRow("Apia DST gap") << QByteArray("Pacific/Apia") << day("2011-09-24") << QTime(3, 30) << utc("2011-09-24T14:30:00Z");
        QTest::newRow("Apia repeat, first") << QByteArray("Pacific/Apia") << day("2012-04-01") << QTime(3, 30) << utc("2012-03-31T13:30:00Z");
        QTest::newRow("ordinary day") << QByteArray("Pacific/Apia") << day("2024-06-01") << QTime(17, 0) << utc("2024-06-01T04:00:00Z");
        QTest::newRow("UTC") << QByteArray("UTC") << day("2024-02-29") << QTime(17, 0) << utc("2024-02-29T17:00:00Z");
    }

    void dateAt() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expected);
        useZone(zone);
        const std::optional<QDateTime> got = Calendar::dateAt(day, time.hour(), time.minute(), time.second());
        // A date that the zone leaves out has no instant at all, so the result is empty and not
        // moved to a nearby day.
        if (!expected.isValid()) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        QCOMPARE(got->toUTC(), expected);
        // dateAt() takes whole seconds, so no milliseconds may be left in the result.
        QCOMPARE(got->toMSecsSinceEpoch() % 1000, 0);
    }

    void startOfDay_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("skipped midnight") << QByteArray("America/Santiago") << day("2022-09-11") << utc("2022-09-11T04:00:00Z");
        QTest::newRow("day after repeat") << QByteArray("America/Santiago") << day("2023-04-02") << utc("2023-04-02T04:00:00Z");
        // This day has 25 hours: it starts at 03:00 UTC, and the row above has the next one
        // starting at 04:00 UTC.
        QTest::newRow("repeat day") << QByteArray("America/Santiago") << day("2023-04-01") << utc("2023-04-01T03:00:00Z");
        // Unlike dateAt(), startOfDay() moves on from a missing date. The 31st starts at midnight
        // at +14, which is 10:00 UTC on the 30th.
        QTest::newRow("missing day -> next") << QByteArray("Pacific/Apia") << day("2011-12-30") << utc("2011-12-30T10:00:00Z");
        QTest::newRow("day before missing") << QByteArray("Pacific/Apia") << day("2011-12-29") << utc("2011-12-29T10:00:00Z");
    }

    void startOfDay() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QDateTime, expected);
        useZone(zone);
        QCOMPARE(Calendar::startOfDay(day).toUTC(), expected);
    }

    void nextMatching_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("later today") << QByteArray("America/Santiago") << utc("2022-09-10T12:00:00Z") << QTime(17, 0) << utc("2022-09-10T21:00:00Z");
        // The match has to be strictly later than the given instant. The next 17:00 comes only 23
        // hours on, because the clock goes forward in between.
        QTest::newRow("exactly now -> tomorrow") << QByteArray("America/Santiago") << utc("2022-09-10T21:00:00Z") << QTime(17, 0) << utc("2022-09-11T20:00:00Z");
        // Midnight on the 11th does not exist, so the match is the first instant of that day,
        // 01:00 local time.
        QTest::newRow("skipped midnight moves on") << QByteArray("America/Santiago") << utc("2022-09-10T16:00:00Z") << QTime(0, 0) << utc("2022-09-11T04:00:00Z");
        // 02:45 UTC is 23:45 in the first pass of the repeated hour. The second 23:30, at 03:30
        // UTC, is passed over, so a daily time matches once on that date.
        QTest::newRow("between repeats -> next day") << QByteArray("America/Santiago") << utc("2023-04-02T02:45:00Z") << QTime(23, 30) << utc("2023-04-03T03:30:00Z");
        // The start is 20:00 on the 29th, after that day's 17:00. The 30th does not exist, so the
        // search goes on to the 31st.
        QTest::newRow("over the missing day") << QByteArray("Pacific/Apia") << utc("2011-12-30T06:00:00Z") << QTime(17, 0) << utc("2011-12-31T03:00:00Z");
        // The start is 10:00 on the 29th, so 17:00 is still to come that day.
        QTest::newRow("before the missing day") << QByteArray("Pacific/Apia") << utc("2011-12-29T20:00:00Z") << QTime(17, 0) << utc("2011-12-30T03:00:00Z");
    }

    void nextMatching() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, after);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expected);
        useZone(zone);
        QCOMPARE(Calendar::nextMatching(after, time.hour(), time.minute(), time.second()).toUTC(), expected);
    }

    void daysAndDayOf() {
        useZone("Pacific/Apia");
        QCOMPARE(Calendar::dayOf(utc("2011-12-30T09:59:59Z")), day("2011-12-29"));
        // One second after 23:59:59 on the 29th it is already the 31st.
        QCOMPARE(Calendar::dayOf(utc("2011-12-30T10:00:00Z")), day("2011-12-31"));
        // Calendar days between the dates, the missing one counted as a date.
        QCOMPARE(Calendar::daysBetween(utc("2011-12-29T22:00:00Z"), utc("2011-12-30T22:00:00Z")), 2);
        // With the arguments swapped, the count turns negative.
        QCOMPARE(Calendar::daysBetween(utc("2011-12-30T22:00:00Z"), utc("2011-12-29T22:00:00Z")), -2);
        useZone("America/Santiago");
        // A 23-hour day is still one day.
        QCOMPARE(Calendar::daysBetween(utc("2022-09-10T16:00:00Z"), utc("2022-09-11T15:00:00Z")), 1);
        QCOMPARE(Calendar::daysBetween(utc("2023-04-02T02:30:00Z"), utc("2023-04-02T03:30:00Z")), 0);  // both 23:30
        // 2024 is a leap year, so 29 February lies between the two dates.
        QCOMPARE(Calendar::addDays(day("2024-02-28"), 2), day("2024-03-01"));
        QCOMPARE(Calendar::addDays(day("2024-01-01"), -1), day("2023-12-31"));
    }

    // The day mapper agrees with a zone conversion per instant: around every change of the
    // span (DST both ways, Apia's skipped day, Lord Howe's half hour), outside the span, and
    // before 1970.
    void dayMapperAgreesWithDayOf_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("Amsterdam, three years") << QByteArray("Europe/Amsterdam") << utc("2024-01-01T00:00:00Z") << utc("2026-12-31T00:00:00Z");
        QTest::newRow("Santiago") << QByteArray("America/Santiago") << utc("2022-01-01T00:00:00Z") << utc("2023-12-31T00:00:00Z");
        QTest::newRow("Apia over its skipped day") << QByteArray("Pacific/Apia") << utc("2011-06-01T00:00:00Z") << utc("2012-06-01T00:00:00Z");
        QTest::newRow("Lord Howe") << QByteArray("Australia/Lord_Howe") << utc("2025-01-01T00:00:00Z") << utc("2026-01-01T00:00:00Z");
        // Instants before 1970 are negative milliseconds, where a division that rounds toward zero
        // would give a day too late.
        QTest::newRow("before 1970") << QByteArray("Europe/Amsterdam") << utc("1965-01-01T00:00:00Z") << utc("1971-06-01T00:00:00Z");
        QTest::newRow("UTC") << QByteArray("UTC") << utc("2026-01-01T00:00:00Z") << utc("2026-03-01T00:00:00Z");
    }
    void dayMapperAgreesWithDayOf() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        // The zone is passed straight to the mapper, so this test leaves TZ alone.
        const QTimeZone tz(zone);
        QVERIFY(tz.isValid());
        const qint64 a = from.toMSecsSinceEpoch(), b = to.toMSecsSinceEpoch();
        const Calendar::DayMapper mapper(tz, a, b);
        // The instants to check. The walk below steps by 5 hours, 7 minutes and 13 ms, which does
        // not divide a day evenly, so its samples drift through the times of day.
        QList<qint64> instants;
        // Every change in the span, a second and a millisecond either side.
        for (const QTimeZone::OffsetData &t : tz.transitions(from, to)) {
            const qint64 at = t.atUtc.toMSecsSinceEpoch();
            for (qint64 d : {-1000LL, -1LL, 0LL, 1LL, 1000LL})
                instants << at + d;
        }
        // Each local midnight's neighbourhood on a walk through the span, and both ends.
        for (qint64 t = a; t <= b; t += 5LL * 3600 * 1000 + 7 * 60 * 1000 + 13)
            instants << t;
        // Both ends, 1 ms beyond each, and 400 days beyond each, where the mapper has to answer
        // for times outside the span it was built for.
        instants << a << b << a - 1 << b + 1 << a - 86400000LL * 400 << b + 86400000LL * 400;
        for (qint64 ms : instants) {
            // The expected date comes from Qt's conversion of this one instant and owes nothing to
            // the mapper.
            const QDate expected = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toTimeZone(tz).date();
            if (mapper.dayOf(ms) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 ms: %2, expected %3").arg(ms).arg(mapper.dayOf(ms).toString(Qt::ISODate), expected.toString(Qt::ISODate))));
        }
    }

    void isoWeeks_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("week");
        QTest::addColumn<QDate>("monday");
        QTest::newRow("2020-12-31") << day("2020-12-31") << 2020 << 53 << day("2020-12-28");
        // A Sunday closes its ISO week, so 3 January 2021 still belongs to week 53 of 2020.
        QTest::newRow("2021-01-03 (Sunday)") << day("2021-01-03") << 2020 << 53 << day("2020-12-28");
        QTest::newRow("2021-01-04") << day("2021-01-04") << 2021 << 1 << day("2021-01-04");
        // An ISO week belongs to the year of its Thursday, here 2 January 2025, so this December
        // Monday is in week 1 of 2025.
        QTest::newRow("2024-12-30") << day("2024-12-30") << 2025 << 1 << day("2024-12-30");
        QTest::newRow("2019-12-29 (Sunday)") << day("2019-12-29") << 2019 << 52 << day("2019-12-23");
        // 1 January 2026 is itself a Thursday, so week 1 begins in the old year, on 29 December.
        QTest::newRow("2026-01-01") << day("2026-01-01") << 2026 << 1 << day("2025-12-29");
    }

    void isoWeeks() {
        QFETCH(QDate, day);
        QFETCH(int, year);
        QFETCH(int, week);
        QFETCH(QDate, monday);
        const Calendar::IsoWeek w = Calendar::isoWeek(day);
        QCOMPARE(w.year, year);
        QCOMPARE(w.week, week);
        QCOMPARE(Calendar::startOfIsoWeek(day), monday);
    }
};

QTEST_GUILESS_MAIN(TstCalendar)
#include "tst_calendar.moc"
