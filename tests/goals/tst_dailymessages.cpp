// The daily message: its table, the calendar-day rotation and the once-a-day mark.
#include "goals/DailyMessages.h"
#include "platform/settings/Settings.h"
#include "platform/time/Clock.h"

#include <QSet>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>

namespace DM = goals::DailyMessages;
using platform::SettingsStore;

namespace {

// Wall time in the zone set by initTestCase(). The default of noon keeps a date well away from
// midnight, where a shifted zone would change the day.
QDateTime local(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

}  // namespace

class TstDailyMessages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The zone must be fixed before a data function builds a local time; tzset() makes the C
        // library take up the new value.
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs before each test and each data row, so a mark stored by one cannot make the next start
    // as already shown.
    void init() { SettingsStore::standard().remove(QLatin1String(DM::lastShownKey)); }
    // Also runs after a failed check, so a frozen time does not leak into the next test.
    void cleanup() { platform::Clock::setSource({}); }

    void table()
    {
        const QStringList &all = DM::all();
        QCOMPARE(all.size(), 60);
        // A set drops repeats, so a size of 60 proves that no message occurs twice.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 60);
        QMap<int, int> lineCounts;
        for (const QString &m : all) {
            const QStringList lines = m.split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                // Rejects blank lines, such as a trailing newline would leave, and spaces at
                // either end of a line.
                QVERIFY2(!line.isEmpty() && line.trimmed() == line, qPrintable(m));
                for (QChar ch : line)
                    QVERIFY2(ch.unicode() < 128, qPrintable(m));  // no typographic quotes
            }
            ++lineCounts[int(lines.size())];
        }
        // Messages by number of lines: 24 + 30 + 5 + 1 = 60. The single one with six lines is the
        // first.
        QCOMPARE(lineCounts, (QMap<int, int>{{2, 24}, {3, 30}, {4, 5}, {6, 1}}));
        // The day picks a message by index, so these samples pin positions as well as wording.
        // Inserting a message in the middle would shift the days of all after it.
        QCOMPARE(all.at(0), QStringLiteral(
            "Hey bro,\nI know it was hard,\nbut you showed up today.\n"
            "That's something most people can't do.\nThat means something. Keep going, man.\n"
            "I believe in you. God believes in you."));
        QCOMPARE(all.at(1), QStringLiteral("Zezid or arizi.\nNobody builds a house in one day.\n"
                                           "Today you just lay one brick.\nLay it well."));
        QCOMPARE(all.at(53), QStringLiteral("Your phone can wait.\nYour goals can't."));
        QVERIFY(all.at(27).startsWith(QStringLiteral("Hey,\nyour worth isn't your grades,\n")));
        QVERIFY(all.at(59).startsWith(QStringLiteral("Tomorrow's you says thank you\n")));
    }

    void todayRotatesByCalendarDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("index");
        // The index is the number of calendar days since 1 January 2026, modulo 60 and never
        // negative.
        QTest::newRow("anchor midnight") << local(2026, 1, 1, 0, 0, 0) << 0;
        QTest::newRow("anchor last second") << local(2026, 1, 1, 23, 59, 59) << 0;
        QTest::newRow("next day") << local(2026, 1, 2, 0, 0, 0) << 1;
        // 31 days of January and 28 of February make day 59, the last index; the next day is 60
        // and wraps to 0.
        QTest::newRow("1 March") << local(2026, 3, 1) << 59;
        QTest::newRow("2 March wraps") << local(2026, 3, 2) << 0;
        // Day 87, and 87 - 60 = 27.
        QTest::newRow("after the DST jump") << local(2026, 3, 29, 12) << 27;
        // Day 364, and 364 - 360 = 4. The new year does not restart the rotation; it goes on with
        // 5.
        QTest::newRow("year end") << local(2026, 12, 31, 23, 59, 59) << 4;
        QTest::newRow("new year") << local(2027, 1, 1, 0, 0, 0) << 5;
        QTest::newRow("day before anchor, midnight") << local(2025, 12, 31, 0, 0, 0) << 59;
        // Noon is only half a day before the anchor, so a division of elapsed time that truncates
        // towards zero would give day 0 instead of -1, which is index 59.
        QTest::newRow("day before anchor, noon") << local(2025, 12, 31, 12) << 59;
        QTest::newRow("sixty days before") << local(2025, 11, 2, 18) << 0;
        // Day -12984. The remainder is -24, and adding 60 gives 36.
        QTest::newRow("long before") << local(1990, 6, 15) << 36;
        // Local day counts, not UTC: 23:30 UTC on 1 January is 2 January in Amsterdam.
        QTest::newRow("local zone") << QDateTime(QDate(2026, 1, 1), QTime(23, 30), Qt::UTC) << 1;
    }

    void todayRotatesByCalendarDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, index);
        platform::Clock::freezeAt(now);
        QCOMPARE(DM::today(), DM::all().at(index));
    }

    void dueOncePerDay()
    {
        platform::Clock::freezeAt(local(2026, 3, 7, 8));
        QVERIFY(DM::isDueToday());  // nothing stored yet

        DM::markShown();
        // Month and day are stored without leading zeros.
        QCOMPARE(SettingsStore::standard().stringValue(QLatin1String(DM::lastShownKey)),
                 std::optional<QString>(QStringLiteral("2026-3-7")));
        QVERIFY(!DM::isDueToday());

        platform::Clock::freezeAt(local(2026, 3, 7, 23, 59, 59));
        QVERIFY(!DM::isDueToday());
        DM::markShown();  // opening it again the same day changes nothing
        QVERIFY(!DM::isDueToday());

        // One second after the last check, yet due again: the date decides, not 24 hours since the
        // mark.
        platform::Clock::freezeAt(local(2026, 3, 8, 0, 0, 0));
        QVERIFY(DM::isDueToday());

        // The mark is device-wide and survives a restart: the file, opened anew, holds it.
        DM::markShown();
        QVERIFY(!DM::isDueToday());
        // A second store object on the same path has to read the file, so this fails if the mark
        // was held only in memory.
        QCOMPARE(SettingsStore(SettingsStore::standard().filePath()).stringValue(QLatin1String(DM::lastShownKey)),
                 std::optional<QString>(QStringLiteral("2026-3-8")));
    }

    void foreignValueCountsAsAnotherDay_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The same date as the frozen day in another spelling still counts as another day, so the
        // stored text is compared as it is and not parsed.
        QTest::newRow("zero padded") << QVariant(QStringLiteral("2026-03-07"));
        QTest::newRow("yesterday") << QVariant(QStringLiteral("2026-3-6"));
        QTest::newRow("not a string") << QVariant(qint64(2026));
    }

    void foreignValueCountsAsAnotherDay()
    {
        QFETCH(QVariant, stored);
        platform::Clock::freezeAt(local(2026, 3, 7));
        // The write is checked because a value that was never stored would be due as well, and the
        // row would pass for the wrong reason.
        QVERIFY(SettingsStore::standard().setValue(QLatin1String(DM::lastShownKey), stored));
        QVERIFY(DM::isDueToday());
        DM::markShown();
        QVERIFY(!DM::isDueToday());
    }
};

QTEST_GUILESS_MAIN(TstDailyMessages)
#include "tst_dailymessages.moc"
