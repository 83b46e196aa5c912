/*
 * Checks when a notification next falls due and how a centre keeps, replaces, saves and delivers
 * its requests. Trigger dates come from a table of zones and instants, while the recording centre
 * is checked for its bookkeeping alone. The desktop centre runs against a temporary JSON file and
 * a presenter that appends to a list, with times handed to deliverDue() in rising order. The clock
 * source and the current centre are shared by the whole process, so cleanup() and
 * currentAndTesting() put them back.
 */
#include "platform/desktop/Notifications.h"
#include "support/PlatformRecorders.h"

#include "platform/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ZoneTesting.h"

using namespace platform;

namespace {

// The markup characters in the body matter: desktopCenterKeepsAndDelivers compares the text again
// once it reaches the presenter. Fields not set here, such as sound, keep their defaults.
NotificationRequest request(const QString &id, DateComponents trigger, bool repeats = false) {
    NotificationRequest r;
    r.identifier = id;
    r.title = u"Title "_qs + id;
    r.body = u"Body <b>&</b>"_qs;
    r.trigger = trigger;
    r.repeats = repeats;
    return r;
}

}  // namespace

// Lets a QTest column carry the type; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DateComponents)

class TstNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { Clock::setSource({}); }

    // Unset units larger than the ones set match anything, smaller ones take 0. Hours are
    // wall-clock time in the row's zone, while both instants are UTC: 19:00 in Amsterdam on 4
    // March is 18:00Z.
    void nextFireDate_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<DateComponents>("trigger");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QDateTime>("expected");  // invalid = none
        DateComponents at19;
        at19.hour = 19;
        at19.minute = 0;
        QTest::newRow("later today") << QByteArray("Europe/Amsterdam") << at19 << utc("2024-03-04T12:00:00Z") << utc("2024-03-04T18:00:00Z");
        // The result lies strictly after the given instant, so a trigger that matches it exactly
        // moves to the next day.
        QTest::newRow("exactly then -> tomorrow") << QByteArray("Europe/Amsterdam") << at19 << utc("2024-03-04T18:00:00Z") << utc("2024-03-05T18:00:00Z");
        DateComponents hourOnly;
        hourOnly.hour = 19;  // minute and second take 0
        QTest::newRow("hour alone") << QByteArray("UTC") << hourOnly << utc("2024-03-04T19:30:00Z") << utc("2024-03-05T19:00:00Z");
        DateComponents sunday = at19;
        // Weekdays count from 1 for Sunday, unlike Qt's, where 1 is Monday. 4 March 2024 is a
        // Monday, so the match is six days on.
        sunday.weekday = 1;
        QTest::newRow("weekday (Sunday)") << QByteArray("UTC") << sunday << utc("2024-03-04T12:00:00Z") << utc("2024-03-10T19:00:00Z");
        DateComponents first = at19;
        first.day = 1;
        QTest::newRow("first of the month") << QByteArray("UTC") << first << utc("2024-01-31T20:00:00Z") << utc("2024-02-01T19:00:00Z");
        DateComponents leap;
        leap.month = 2;
        leap.day = 29;
        leap.hour = 9;
        // February 2023 is already over and has no 29th anyway, so the search must reach into the
        // next leap year.
        QTest::newRow("29 February") << QByteArray("UTC") << leap << utc("2023-03-01T00:00:00Z") << utc("2024-02-29T09:00:00Z");
        DateComponents past = at19;
        past.year = 2020;
        QTest::newRow("year gone") << QByteArray("UTC") << past << utc("2024-01-01T00:00:00Z") << QDateTime();
        DateComponents minute;
        minute.minute = 30;
        QTest::newRow("every hour at :30") << QByteArray("UTC") << minute << utc("2024-03-04T12:31:00Z") << utc("2024-03-04T13:30:00Z");
        DateComponents midnight;
        midnight.hour = 0;
        midnight.minute = 0;
        // Clocks in Santiago jump from 00:00 to 01:00 on 11 September 2022. That day still fires,
        // at the first instant after the gap: 04:00Z, which is 01:00 local.
        QTest::newRow("skipped midnight moves on") << QByteArray("America/Santiago") << midnight << utc("2022-09-10T16:00:00Z") << utc("2022-09-11T04:00:00Z");
        DateComponents five;
        five.hour = 17;
        // It is 20:00 on 29 December in Apia, past 17:00, and the 30th does not exist there. The
        // next 17:00 is on the 31st at UTC+14, so 03:00Z.
        QTest::newRow("over Apia's missing day") << QByteArray("Pacific/Apia") << five << utc("2011-12-30T06:00:00Z") << utc("2011-12-31T03:00:00Z");
        DateComponents bad;
        bad.hour = 24;
        // An hour out of range gives no date; it is not carried over into the next day.
        QTest::newRow("hour 24") << QByteArray("UTC") << bad << utc("2024-01-01T00:00:00Z") << QDateTime();
        QTest::newRow("nothing set") << QByteArray("UTC") << DateComponents{} << utc("2024-01-01T00:00:00Z") << QDateTime();
    }

    void nextFireDate() {
        QFETCH(QByteArray, zone);
        QFETCH(DateComponents, trigger);
        QFETCH(QDateTime, after);
        QFETCH(QDateTime, expected);
        useZone(zone);
        const std::optional<QDateTime> got = request(u"x"_qs, trigger).nextFireDate(after);
        if (!expected.isValid()) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        QCOMPARE(got->toUTC(), expected);
    }

    void recorderReplacesByIdentifier() {
        RecordingNotificationCenter c;
        DateComponents t;
        t.hour = 17;
        c.add(request(u"lock-0"_qs, t));
        c.add(request(u"lock-1"_qs, t));
        NotificationRequest again = request(u"lock-0"_qs, t);
        again.title = u"new"_qs;
        // Adding under a known identifier drops the old request and appends the new one, so lock-0
        // now comes after lock-1.
        c.add(again);
        QCOMPARE(c.pending().size(), 2);
        QCOMPARE(c.pending().last().title, u"new"_qs);
        c.removePending({u"lock-1"_qs, u"unknown"_qs});
        QCOMPARE(c.pending().size(), 1);
        c.removeAllPending();
        QVERIFY(c.pending().isEmpty());
    }

    void desktopCenterKeepsAndDelivers() {
        useZone("UTC");
        QTemporaryDir dir;
        // The "app" folder does not exist yet, so the centre has to create it before it can save.
        const QString file = dir.filePath(u"app/notifications.json"_qs);
        QList<NotificationRequest> shown;
        auto presenter = [&shown](const NotificationRequest &r) { shown.append(r); };
        Clock::freezeAt(utc("2024-03-04T12:00:00Z"));

        DateComponents at17;
        at17.hour = 17;
        DateComponents at19;
        at19.hour = 19;
        {
            DesktopNotificationCenter c(file, presenter);
            bool granted = false;
            c.requestAuthorization([&granted](bool g) { granted = g; });
            QVERIFY(granted);
            c.add(request(u"lock-0"_qs, at17));
            c.add(request(u"savings-reminder"_qs, at19, true));
            c.add(request(u"gone"_qs, at19));
            c.removePending({u"gone"_qs});
            NotificationRequest replaced = request(u"lock-0"_qs, at17);
            replaced.sound = false;
            c.add(replaced);
            QCOMPARE(c.pending().size(), 2);
        }
        // A new centre on the same file finds them.
        DesktopNotificationCenter c(file, presenter);
        QCOMPARE(c.pending().size(), 2);
        // lock-0 was replaced after savings-reminder was added, so it went to the end, and that
        // order is kept in the file.
        QCOMPARE(c.pending().first().identifier, u"savings-reminder"_qs);
        QCOMPARE(c.pending().last().identifier, u"lock-0"_qs);
        QVERIFY(!c.pending().last().sound);
        QCOMPARE(c.pending().last().trigger, at17);

        c.deliverDue(utc("2024-03-04T16:59:59Z"));
        QVERIFY(shown.isEmpty());
        c.deliverDue(utc("2024-03-04T17:00:05Z"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).identifier, u"lock-0"_qs);
        QCOMPARE(shown.at(0).body, u"Body <b>&</b>"_qs);  // the presenter gets the text as given
        QCOMPARE(c.pending().size(), 1);  // delivered once, then dropped

        // The repeating one fires every day and stays pending.
        c.deliverDue(utc("2024-03-04T19:00:01Z"));
        // Ten seconds later the same occurrence must not show again: the count stays at 2.
        c.deliverDue(utc("2024-03-04T19:00:11Z"));
        QCOMPARE(shown.size(), 2);
        c.deliverDue(utc("2024-03-05T19:00:00Z"));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(c.pending().size(), 1);

        // Hours overdue (the app was not running): skipped, not shown late.
        c.deliverDue(utc("2024-03-06T23:00:00Z"));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(c.pending().size(), 1);
        c.removeAllPending();
        // A further centre reads the file afresh, which shows that the removal was saved and not
        // just made in memory.
        QCOMPARE(DesktopNotificationCenter(file, presenter).pending().size(), 0);
    }

    void damagedFileIsSetAside() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"notifications.json"_qs);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[not json");
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"moved aside"_qs));
        DesktopNotificationCenter c(file, [](const NotificationRequest &) {});
        QVERIFY(c.pending().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList({u"notifications.json.damaged-*"_qs}).size(), 1);
    }

    void currentAndTesting() {
        auto recorder = std::make_shared<RecordingNotificationCenter>();
        NotificationCenter::setCurrent(recorder);
        QCOMPARE(&NotificationCenter::current(), recorder.get());
        // Setting null drops the recorder, and the next current() gives a desktop centre.
        NotificationCenter::setCurrent(nullptr);
        QVERIFY(dynamic_cast<DesktopNotificationCenter *>(&NotificationCenter::current()));
    }
};

QTEST_GUILESS_MAIN(TstNotifications)
#include "tst_notifications.moc"
