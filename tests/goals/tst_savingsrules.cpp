// The rules of the savings and goal cards: reading typed numbers, writing stored ones back,
// the editor's hint and notes, and the card texts chosen by the goal's state.
#include "goals/SavingsRules.h"
#include "platform/text/NumberReader.h"
#include "platform/time/Clock.h"

#include <QtTest>
#include <cmath>
#include <ctime>
#include <limits>

using namespace goals;

namespace {

// Wednesday 2026-01-14 10:00; ISO week 2026-W3, month 2026-M01.
const QDateTime now(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime);

// Created 200 days before now, on 2025-06-28, so that all eight cells of the history strip fall
// within the goal's life. That holds for months too: counting back from January 2026, the eighth
// is June 2025. The name stays empty, which forLineAndNewGoalStrip relies on.
SavingsGoal goal(std::optional<GoalPeriod> period, double amount = 10, QMap<QString, double> checkIns = {},
                 std::optional<double> target = std::nullopt) {
    SavingsGoal g;
    g.weeklyAmount = amount;
    g.currency = QStringLiteral("€");
    g.period = period;
    g.target = target;
    g.checkIns = checkIns;
    g.createdAt = platform::Timestamp::fromDateTime(now.addDays(-200));
    return g;
}

}  // namespace

// Most tests are tables: a _data function lists inputs with the expected texts, and its partner
// makes one call per row and compares. The card functions are handed now as an argument, so their
// period keys can be written out as constants.
class TestSavingsRules : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. Which day or week a moment belongs to depends on the local
    // zone, so it is set here and not taken from the machine; tzset makes the C library take up
    // the new value at once.
    void initTestCase() {
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
    }
    // Sets the platform clock to the same moment the tests pass as an argument, so code reading
    // either one sees the same day.
    void init() { platform::Clock::freezeAt(now); }
    // Takes the frozen time away again by setting an empty source.
    void cleanup() { platform::Clock::setSource({}); }

    // Either a comma or a point may separate decimals, but not both in one number, and blanks are
    // not trimmed. In the rejected rows the value column is a filler that readNumber does not
    // compare.
    void readNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "10" << true << 10.0;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("comma") << "10,5" << true << 10.5;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("signs") << "-3" << true << -3.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // Too small for a double is accepted as 0, while too large, as in the 1e999 row, is
        // rejected.
        QTest::newRow("tiny exponent is zero") << "1e-999" << true << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("comma and point") << "1,2.3" << false << 0.0;
        QTest::newRow("leading blank") << " 10" << false << 0.0;
        QTest::newRow("trailing blank") << "10 " << false << 0.0;
        QTest::newRow("trailing text") << "10€" << false << 0.0;
        QTest::newRow("lone sign") << "-" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        // Words that common number parsers accept must fail here, or an infinite or undefined
        // amount could get into the sums.
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("infinity") << "Infinity" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        // Overflow without an exponent: 400 digits is far beyond the largest double, about
        // 1.8e308.
        QTest::newRow("long overflow") << QString(400, QLatin1Char('9')) << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("arabic digits") << "١٠" << false << 0.0;
    }
    void readNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> got = platform::readNumber(text);
        QCOMPARE(got.has_value(), valid);
        // Dereferenced only when a number is expected, and the check above has already ended the
        // row if none came back.
        if (valid)
            QCOMPARE(*got, value);
    }

    // The text is the shortest that reads back as the same double: 0.1 stays "0.1", and 10.0 has
    // no decimals.
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("negative") << -3.25 << "-3.25";
        // Far beyond any 64-bit integer, so whole numbers of this size cannot be written by way of
        // an integer conversion.
        QTest::newRow("beyond 64 bits") << 1e300 << "1e+300";
        QTest::newRow("tiny") << 1e-7 << "1e-07";
    }
    // Comparing optionals uses plain equality, whereas QCOMPARE on two bare doubles allows a tiny
    // difference, so the round trip has to be exact.
    void numberText() {
        QFETCH(double, value);
        QTEST(goals::numberText(value), "text");
        // What the editor writes, it reads back unchanged.
        QCOMPARE(platform::readNumber(goals::numberText(value)), std::optional<double>(value));
    }

    // The count is target divided by amount. Fractions in these rows go to the next whole number:
    // 100 / 10.5 is 9.52 and gives 10 months, 25 / 10 is 2.5 and gives 3 days, 5 / 10 is 0.5 and
    // gives 1 week, with the singular word.
    void periodsHint_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("hint");  // empty: hidden
        // The column holds plain ints, so the enum values are converted here and turned back into
        // a GoalPeriod in periodsHint.
        const int week = GoalPeriod::Week, month = GoalPeriod::Month, day = GoalPeriod::Day;
        QTest::newRow("plural") << "10" << "300" << week << "That's about 30 weeks of saving €10.";
        QTest::newRow("rounded up") << "12.5" << "300" << week << "That's about 24 weeks of saving €12.5.";
        // The hint repeats the typed text and does not format the parsed number, so the comma
        // survives.
        QTest::newRow("comma quoted as typed") << "10,5" << "100" << month << "That's about 10 months of saving €10,5.";
        QTest::newRow("exactly one") << "10" << "5" << week << "That's about 1 week of saving €10.";
        QTest::newRow("day") << "10" << "25" << day << "That's about 3 days of saving €10.";
        // 1e300 / 1e-300 would be 1e600, which a double can hold only as infinity.
        QTest::newRow("huge count") << "1e-300" << "1e300" << week << "";  // replaced below
        QTest::newRow("no target") << "10" << "" << week << "";
        QTest::newRow("target 0") << "10" << "0" << week << "";
        QTest::newRow("negative target") << "10" << "-5" << week << "";
        // An amount of 0 would mean dividing by zero, so there is no hint.
        QTest::newRow("amount 0") << "0" << "300" << week << "";
        QTest::newRow("bad amount") << "1.2.3" << "300" << week << "";
        QTest::newRow("infinite target") << "10" << "inf" << week << "";
    }
    void periodsHint() {
        QFETCH(QString, amount);
        QFETCH(QString, target);
        QFETCH(int, period);
        QFETCH(QString, hint);
        const std::optional<QString> got =
            goals::periodsHint(amount, target, GoalPeriod(GoalPeriod::Value(period)), QStringLiteral("€"));
        // Picked out by its row name, so renaming that row in the table would send it to the
        // ordinary comparison and its filler text.
        if (QByteArray(QTest::currentDataTag()) == "huge count") {
            // Beyond every integer, even infinity: a text all the same.
            QVERIFY(got && got->startsWith(QStringLiteral("That's about ∞ weeks")));
            return;
        }
        // A hidden hint is an empty optional; turning it into empty text lets the table write it
        // as "".
        QCOMPARE(got.value_or(QString()), hint);
    }

    // everyLabel comes in two forms, one taking a GoalPeriod and one taking the period's name as
    // text. The second gives empty text for an unknown name such as "year", with no fallback to a
    // known period.
    void editorTexts() {
        QCOMPARE(amountLabel(GoalPeriod::Week), QStringLiteral("Every week I save"));
        QCOMPARE(amountLabel(GoalPeriod::Day), QStringLiteral("Every day I save"));
        const QString weekly = QStringLiteral("Every Sunday at 19:00 you get a reminder to say if you saved this week.");
        const QString monthly =
            QStringLiteral("On the 28th of every month at 19:00 you get a reminder to say if you saved this month.");
        QCOMPARE(reminderNote(GoalPeriod::Week), weekly);
        QCOMPARE(reminderNote(GoalPeriod::Month), monthly);
        QCOMPARE(reminderNote(GoalPeriod::Day), monthly);
        QCOMPARE(everyLabel(GoalPeriod::Day), QStringLiteral("Every Day"));
        QCOMPARE(GoalTextsObject::everyLabel(QStringLiteral("month")), QStringLiteral("Every Month"));
        QCOMPARE(GoalTextsObject::everyLabel(QStringLiteral("year")), QString());
    }

    // The cells column has eight characters, and the last is the period that contains now:
    // 2026-W3, 2026-M01 or 2026-01-14, depending on the goal.
    void cardTexts_data() {
        using C = SavingsCardTexts;
        QTest::addColumn<SavingsGoal>("g");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("streak");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("progress");  // text | percent, empty without
        QTest::addColumn<QString>("cells");     // oldest first: . none, s saved, x skipped

        QTest::newRow("new weekly goal") << goal(GoalPeriod::Week) << "Save €10 every week" << int(C::None)
                                         << "€0" << "0" << "0" << "" << "........";
        QTest::newRow("no period counts as week")
            << goal(std::nullopt, 10, {{"2026-W3", 10}}) << "Save €10 every week" << int(C::Saved) << "€10" << "1"
            << "1" << "" << ".......s";
        // A check-in of 0 is an answer, namely skipped. It ends the streak at once, but the two
        // earlier savings still count in the total (€20) and the times (2).
        QTest::newRow("skipped now breaks the streak")
            << goal(GoalPeriod::Week, 10, {{"2026-W1", 10}, {"2026-W2", 10}, {"2026-W3", 0}}) << "Save €10 every week"
            << int(C::Skipped) << "€20" << "0" << "2" << "" << ".....ssx";
        // A current period without an answer does not break the run, which is counted from the one
        // before. The run also crosses the year: 2025-W52 is followed directly by 2026-W1.
        QTest::newRow("unanswered now keeps the run")
            << goal(GoalPeriod::Week, 10, {{"2025-W52", 10}, {"2026-W1", 10}, {"2026-W2", 10}})
            << "Save €10 every week" << int(C::None) << "€30" << "3" << "3" << "" << "....sss.";
        // 12.5 / 300 is 4.17%, shown as 4%. Amounts with cents get two decimals, whole ones none,
        // even within one line.
        QTest::newRow("cents and a target")
            << goal(GoalPeriod::Month, 12.5, {{"2026-M01", 12.5}}, 300) << "Save €12.50 every month" << int(C::Saved)
            << "€12.50" << "1" << "1" << "€12.50 of €300|4%" << ".......s";
        // 400 / 300 would be 133%; the percentage is capped but the total is not. The check-ins of
        // 200 also show that the total adds up the stored amounts, not the goal's own amount of 10
        // per period.
        QTest::newRow("above the target is 100%")
            << goal(GoalPeriod::Week, 10, {{"2026-W2", 200}, {"2026-W3", 200}}, 300) << "Save €10 every week"
            << int(C::Saved) << "€400" << "2" << "2" << "€400 of €300|100%" << "......ss";
        // 1 / 8 is exactly 12.5%, so the row tells the rounding rules apart: rounding halves to
        // even would give 12%.
        QTest::newRow("an eighth: halves round away from zero")
            << goal(GoalPeriod::Week, 1, {{"2026-W3", 1}}, 8) << "Save €1 every week" << int(C::Saved) << "€1"
            << "1" << "1" << "€1 of €8|13%" << ".......s";
        // A target of 0 counts as no target, which also avoids dividing by it.
        QTest::newRow("target 0 shows no progress")
            << goal(GoalPeriod::Week, 10, {}, 0) << "Save €10 every week" << int(C::None) << "€0" << "0" << "0"
            << "" << "........";
        QTest::newRow("daily")
            << goal(GoalPeriod::Day, 2, {{"2026-01-13", 2}}) << "Save €2 every day" << int(C::None) << "€2" << "1"
            << "1" << "" << "......s.";
    }
    void cardTexts() {
        QFETCH(SavingsGoal, g);
        QFETCH(QString, progress);
        QFETCH(QString, cells);
        const SavingsCardTexts t = savingsCardTexts(g, now);
        QTEST(t.headline, "headline");
        QTEST(int(t.answer), "answer");
        QTEST(t.totalText, "total");
        QTEST(t.streakText, "streak");
        QTEST(t.timesText, "times");
        // Whether progress is shown follows from the expected text, so an empty progress column
        // also asserts that there is none.
        QCOMPARE(t.hasProgress, !progress.isEmpty());
        if (t.hasProgress)
            QCOMPARE(t.progressText + QLatin1Char('|') + t.percentText, progress);
        QString strip;
        // Turns the history into one letter per cell in list order, so a failure shows the whole
        // strip at once.
        for (const SavingsCardTexts::Cell c : t.history)
            strip += c == SavingsCardTexts::SavedCell ? QLatin1Char('s') : c == SavingsCardTexts::SkippedCell ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(strip, cells);
    }

    // The daily wording is not built on the pattern of the others: it says "today", not "this
    // day", while the streak label and footnote use the plain plural.
    void cardWords_data() {
        QTest::addColumn<std::optional<GoalPeriod>>("period");
        QTest::addColumn<QStringList>("words");  // question, not, saved, skipped, streak label, footnote
        QTest::newRow("week") << std::optional<GoalPeriod>(GoalPeriod::Week)
                              << QStringList{"Did you save €10 this week?", "Not this week", "Saved €10 this week",
                                             "Not saved this week", "Weeks in a row",
                                             "Last 8 weeks · green = saved · red = skipped"};
        QTest::newRow("month") << std::optional<GoalPeriod>(GoalPeriod::Month)
                               << QStringList{"Did you save €10 this month?", "Not this month", "Saved €10 this month",
                                              "Not saved this month", "Months in a row",
                                              "Last 8 months · green = saved · red = skipped"};
        QTest::newRow("day") << std::optional<GoalPeriod>(GoalPeriod::Day)
                             << QStringList{"Did you save €10 today?", "Not today", "Saved €10 today",
                                            "Not saved today", "Days in a row",
                                            "Last 8 days · green = saved · red = skipped"};
    }
    void cardWords() {
        QFETCH(std::optional<GoalPeriod>, period);
        const SavingsCardTexts t = savingsCardTexts(goal(period), now);
        // Compared as one list in the order given at the words column; a mismatch is reported with
        // its index, which tells which text differs.
        QTEST((QStringList{t.question, t.notButton, t.savedLine, t.skippedLine, t.streakLabel, t.footnote}), "words");
    }

    void forLineAndNewGoalStrip() {
        SavingsGoal g = goal(GoalPeriod::Week);
        QCOMPARE(savingsCardTexts(g, now).forLine, QString());
        // Markup in a name comes back unchanged and unescaped, so whatever displays the line
        // receives the raw characters.
        g.name = QStringLiteral("<b>bike</b>");
        QCOMPARE(savingsCardTexts(g, now).forLine, QStringLiteral("For: <b>bike</b>"));
        // Created this week: only the current cell can hold an answer.
        g.createdAt = platform::Timestamp::fromDateTime(now.addSecs(-3600));
        // The answer for 2026-W2 lies before the goal's creation and must not colour its cell,
        // although it is stored.
        g.checkIns = {{QStringLiteral("2026-W2"), 10}, {QStringLiteral("2026-W3"), 10}};
        // Seven empty cells and one saved: the strip keeps its eight cells for a new goal too.
        QCOMPARE(savingsCardTexts(g, now).history,
                 (QList<SavingsCardTexts::Cell>(7, SavingsCardTexts::Empty) << SavingsCardTexts::SavedCell));
    }

    // Personal goals store done or not done instead of an amount. The button labels depend on the
    // period alone, so both are expected in every row, whatever the answer.
    void goalRows_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("keys");  // answered periods, "!" before a not-done one
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("didIt");
        QTest::addColumn<QString>("undo");
        // Today has no answer yet, so the streak still counts the 12th and 13th.
        QTest::newRow("daily, unanswered, yesterday done")
            << int(GoalPeriod::Day) << QStringList{"2026-01-12", "2026-01-13"} << int(GoalRowTexts::None)
            << "Every Day · 🔥 2 in a row · 2× done" << "Did it today" << "Undo today";
        QTest::newRow("daily, done today")
            << int(GoalPeriod::Day) << QStringList{"2026-01-13", "2026-01-14"} << int(GoalRowTexts::Done)
            << "Every Day · 🔥 2 in a row · 2× done" << "Did it today" << "Undo today";
        // An explicit "not done" for the current week sets the streak to 0, while the count of
        // times done keeps the two earlier weeks.
        QTest::newRow("weekly, not done this week")
            << int(GoalPeriod::Week) << QStringList{"2026-W1", "2026-W2", "!2026-W3"} << int(GoalRowTexts::NotDone)
            << "Every Week · 🔥 0 in a row · 2× done" << "Did it this week" << "Undo this week";
        QTest::newRow("monthly, nothing yet")
            << int(GoalPeriod::Month) << QStringList{} << int(GoalRowTexts::None)
            << "Every Month · 🔥 0 in a row · 0× done" << "Did it this month" << "Undo this month";
    }
    void goalRows() {
        QFETCH(int, period);
        QFETCH(QStringList, keys);
        PersonalGoal g;
        g.period = GoalPeriod(GoalPeriod::Value(period));
        // The mark is cut off the key and becomes the value: "!2026-W3" is stored as 2026-W3 with
        // false, "2026-W2" as itself with true.
        for (const QString &k : keys)
            g.checkIns.insert(k.startsWith(QLatin1Char('!')) ? k.mid(1) : k, !k.startsWith(QLatin1Char('!')));
        const GoalRowTexts t = goalRowTexts(g, now);
        QTEST(int(t.answer), "answer");
        QTEST(t.summary, "summary");
        QTEST(t.didItLabel, "didIt");
        QTEST(t.undoLabel, "undo");
    }
};

// The rules under test return plain values and texts, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestSavingsRules)
#include "tst_savingsrules.moc"
