// The savings reminder on the notification stand-in, and the goal records' JSON form.
#include "goals/SavingsGoal.h"
#include "goals/SavingsReminder.h"
#include "platform/desktop/Notifications.h"
#include "support/PlatformRecorders.h"
#include "platform/data/RecordFields.h"

#include <QtTest>

using goals::GoalPeriod;
using goals::PersonalGoal;
using goals::SavingsGoal;
namespace SavingsReminder = goals::SavingsReminder;

namespace {

// Fills in just the fields the reminder tests vary, and leaves target, createdAt and checkIns as a
// new SavingsGoal has them. The name is set although the expected reminder bodies do not contain
// it.
SavingsGoal goal(double amount, std::optional<GoalPeriod> period, const QString &currency = QStringLiteral("$")) {
    SavingsGoal g;
    g.name = QStringLiteral("Bike");
    g.weeklyAmount = amount;
    g.currency = currency;
    g.period = period;
    return g;
}

// T appears only in the return type, so callers have to name it: decode<SavingsGoal>(text). An
// empty optional means the text was rejected.
template <typename T>
std::optional<T> decode(const QByteArray &text) {
    return platform::decodeRecord<T>(text);
}

}  // namespace

// Reminder tests call SavingsReminder::schedule and then read what reached the recording center;
// the JSON tests go through decodeRecord and JsonWriter and do not touch it.
class TestSavings : public QObject {
    Q_OBJECT
    std::shared_ptr<platform::RecordingNotificationCenter> center;

private slots:
    // Qt Test runs this before every test function and every data row, so each row starts with no
    // requests and a count of 1 cannot be left over from an earlier row.
    void init() {
        center = std::make_shared<platform::RecordingNotificationCenter>();
        platform::NotificationCenter::setCurrent(center);
    }
    // Runs after a failed row as well. The member still holds the old center until the next init
    // replaces it.
    void cleanup() { platform::NotificationCenter::setCurrent(nullptr); }

    // Day 28 exists in every month, February included, so a monthly trigger on it has no month to
    // skip. The daily row expects the same weekday trigger as the weekly one and differs in the
    // phrase alone.
    void reminderTriggers_data() {
        QTest::addColumn<std::optional<GoalPeriod>>("period");
        QTest::addColumn<std::optional<int>>("day");
        QTest::addColumn<std::optional<int>>("weekday");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("month") << std::optional<GoalPeriod>(GoalPeriod::Month) << std::optional<int>(28)
                               << std::optional<int>() << "this month";
        QTest::newRow("week") << std::optional<GoalPeriod>(GoalPeriod::Week) << std::optional<int>()
                              << std::optional<int>(1) << "this week";
        // A goal without a period has to give the same trigger and wording as a weekly one.
        QTest::newRow("no period") << std::optional<GoalPeriod>() << std::optional<int>() << std::optional<int>(1)
                                   << "this week";
        QTest::newRow("day") << std::optional<GoalPeriod>(GoalPeriod::Day) << std::optional<int>()
                             << std::optional<int>(1) << "today";
    }
    void reminderTriggers() {
        QFETCH(std::optional<GoalPeriod>, period);
        QFETCH(std::optional<int>, day);
        QFETCH(std::optional<int>, weekday);
        QFETCH(QString, phrase);
        // The euro sign differs from the helper's default, which shows that the body takes its
        // currency from the goal.
        SavingsReminder::schedule(goal(10, period, QStringLiteral("€")));
        // A failed QCOMPARE returns from the function, so first() below is not reached with an
        // empty list.
        QCOMPARE(center->requests.size(), 1);
        const platform::NotificationRequest r = center->requests.first();
        QCOMPARE(r.identifier, QStringLiteral("savings-reminder"));
        QCOMPARE(r.title, QStringLiteral("💰 Saving goal"));
        QCOMPARE(r.body, QStringLiteral("Did you save €10 ") + phrase + QStringLiteral("? Open the app and tell it."));
        QVERIFY(r.repeats);
        QVERIFY(r.sound);
        // Compared as a whole, so the component a row leaves empty is checked too: no day on the
        // weekly trigger, no weekday on the monthly one.
        platform::DateComponents expected;
        expected.hour = 19;
        expected.minute = 0;
        expected.day = day;
        expected.weekday = weekday;
        QCOMPARE(r.trigger, expected);
    }

    // Starts with two foreign requests and schedules three times; two requests must remain, since
    // each call replaces the previous reminder.
    void reminderReplacesAndRemoves() {
        platform::NotificationRequest other;
        other.identifier = QStringLiteral("lock-0");
        center->add(other);
        // A request under this other identifier has to disappear when a reminder is scheduled,
        // while lock-0 stays.
        platform::NotificationRequest legacy;
        legacy.identifier = QStringLiteral("savings-weekly");
        center->add(legacy);

        SavingsReminder::schedule(goal(12.5, GoalPeriod::Week));
        SavingsReminder::schedule(goal(12.5, GoalPeriod::Week));
        SavingsReminder::schedule(goal(40, GoalPeriod::Month));
        QStringList ids;
        for (const auto &r : center->requests)
            ids << r.identifier;
        // Sorted so that the comparison does not depend on the order in which the center holds its
        // requests.
        ids.sort();
        QCOMPARE(ids, (QStringList{"lock-0", "savings-reminder"}));
        // The reminder is last because it was added after lock-0. A whole amount is written
        // without cents: $40, against $12.50 further down.
        QVERIFY(center->requests.last().body.startsWith(QStringLiteral("Did you save $40 this month?")));
        QCOMPARE(center->requests.last().trigger.day, std::optional<int>(28));

        SavingsReminder::schedule(goal(12.5, GoalPeriod::Week));
        QVERIFY(center->requests.last().body.startsWith(QStringLiteral("Did you save $12.50 this week?")));

        // No goal means no reminder: the pending one is removed and lock-0 is left alone.
        SavingsReminder::schedule(std::nullopt);
        QCOMPARE(center->requests.size(), 1);
        QCOMPARE(center->requests.first().identifier, QStringLiteral("lock-0"));
        SavingsReminder::schedule(std::nullopt);  // nothing to remove is fine
        QCOMPARE(center->requests.size(), 1);
    }

    void savingsJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // The fractions .25 and .5 are exact in binary, so the round trip can be compared for
        // equality.
        QTest::newRow("full") << QByteArray(R"({"name":"Bike","weeklyAmount":12.5,"currency":"€","target":300,
            "createdAt":788918400.25,"checkIns":{"2026-W2":12.5,"2026-W1":0},"period":"month"})") << true;
        QTest::newRow("no period, null target") << QByteArray(R"({"name":"","weeklyAmount":1,"currency":"$",
            "target":null,"createdAt":0,"checkIns":{}})") << true;
        // A missing period is accepted, but an unknown one rejects the whole record instead of
        // falling back to weekly.
        QTest::newRow("unknown period") << QByteArray(R"({"name":"","weeklyAmount":1,"currency":"$",
            "createdAt":0,"checkIns":{},"period":"year"})") << false;
        QTest::newRow("missing checkIns") << QByteArray(R"({"name":"","weeklyAmount":1,"currency":"$","createdAt":0})") << false;
        // Text is not converted to a number, even when it holds one; one bad check-in rejects the
        // record.
        QTest::newRow("check-in not a number") << QByteArray(R"({"name":"","weeklyAmount":1,"currency":"$",
            "createdAt":0,"checkIns":{"2026-W2":"5"}})") << false;
        QTest::newRow("amount as text") << QByteArray(R"({"name":"","weeklyAmount":"1","currency":"$",
            "createdAt":0,"checkIns":{}})") << false;
    }
    void savingsJson() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const std::optional<SavingsGoal> g = decode<SavingsGoal>(text);
        QCOMPARE(g.has_value(), valid);
        // Rejected rows end here; the rest needs a decoded goal to write back.
        if (!g)
            return;
        platform::JsonWriter w;
        g->write(w);
        QCOMPARE(decode<SavingsGoal>(w.bytes()), g);
        // An optional field without a value is left out of the output, not written as null. The
        // null target row reads as no target and so loses the key.
        QCOMPARE(w.bytes().contains("\"target\""), g->target.has_value());
        QCOMPARE(w.bytes().contains("\"period\""), g->period.has_value());
    }

    void personalGoalJson() {
        const auto g = decode<PersonalGoal>((R"({"id":"0b6c1f9e-2d4a-4c55-9a1e-3f2b8c7d6e5f","title":"Read",
            "period":"day","createdAt":790000000.5,"checkIns":{"2026-01-14":true,"2026-01-13":false}})"));
        QVERIFY(g);
        QCOMPARE(g->period, GoalPeriod(GoalPeriod::Day));
        // The fallback is true, so a lost entry would fail here; just a stored false gives false.
        QCOMPARE(g->checkIns.value(QStringLiteral("2026-01-13"), true), false);
        platform::JsonWriter w;
        g->write(w);
        // The id was read in lower case and is written in upper case, and the record below still
        // compares equal.
        QVERIFY(w.bytes().contains("\"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F\""));
        QCOMPARE(decode<PersonalGoal>(w.bytes()), g);
        // The period is required on personal goals.
        QVERIFY(!decode<PersonalGoal>((R"({"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","title":"Read",
            "createdAt":0,"checkIns":{}})")));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSavings)
#include "tst_savings.moc"
