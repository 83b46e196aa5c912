/*
 * Builds the texts and states shown by the savings card, its editor and the personal goal rows.
 * The functions keep no state: each works from its arguments and returns a string or a filled
 * struct. The card and row builders look up the current period's check-in for the answer, then
 * take counts, streaks and formatted amounts from the goal's own methods. Numbers for the editor
 * go through numberText instead, which adds no currency and keeps full precision.
 */
#include "goals/SavingsRules.h"

#include "platform/text/NumberReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace goals {

namespace {

QString shortest(double value, std::chars_format format) {
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // The buffer is enough for the ranges numberText passes, but not for fixed notation of any
    // double.
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, format);
    return QString::fromLatin1(text, int(r.ptr - text));
}

QString capitalised(const QString &word) {
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

}  // namespace

QString numberText(double value) {
    if (!std::isfinite(value))
        return {};
    // Whole values that fit a 64-bit integer are written as one; larger ones in the shortest
    // form, which may use an exponent but still reads back.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return QString::number(qint64(value));
    const double magnitude = std::fabs(value);
    // Fixed notation is kept to sizes where it stays short: 12.5 gives "12.5", while 0.00001 falls
    // below the range and gives "1e-05".
    if (magnitude >= 1e-4 && magnitude < 1e16)
        return shortest(value, std::chars_format::fixed);
    return shortest(value, std::chars_format::general);
}

QString everyLabel(GoalPeriod period) {
    return QStringLiteral("Every ") + capitalised(period.rawValue());
}

QString amountLabel(GoalPeriod period) {
    return QStringLiteral("Every ") + period.rawValue() + QStringLiteral(" I save");
}

QString reminderNote(GoalPeriod period) {
    // The day and hour named here must match the trigger set in SavingsReminder::schedule.
    if (period == GoalPeriod::Week)
        return QStringLiteral("Every Sunday at 19:00 you get a reminder to say if you saved this week.");
    return QStringLiteral("On the 28th of every month at 19:00 you get a reminder to say if you saved this month.");
}

std::optional<QString> periodsHint(const QString &amountText, const QString &targetText, GoalPeriod period,
                                   const QString &currency) {
    const std::optional<double> amount = platform::readNumber(amountText);
    const std::optional<double> target = platform::readNumber(targetText);
    // Checking the amount here also keeps the division below from dividing by zero.
    if (!amount || !target || *amount <= 0 || *target <= 0)
        return std::nullopt;
    // Rounds up, since a part period still needs a whole one: 50 at 7 per period is 7.14, so 8.
    const double n = std::ceil(*target / *amount);
    // A huge target over a tiny amount can go beyond any integer, or to infinity.
    QString count;
    // The cast to qint64 is defined only below 2^63, about 9.22e18, so larger counts are printed
    // from the double without decimals.
    if (!std::isfinite(n))
        count = QStringLiteral("∞");
    else if (n < 9.2e18)
        count = QString::number(qint64(n));
    else
        count = QString::number(n, 'f', 0);
    return QStringLiteral("That's about ") + count + QLatin1Char(' ') + period.rawValue()
           + (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" of saving ") + currency + amountText
           + QLatin1Char('.');
}

SavingsCardTexts savingsCardTexts(const SavingsGoal &goal, const QDateTime &now) {
    const GoalPeriod p = goal.effectivePeriod();
    const QString raw = p.rawValue();
    const QString amount = goal.format(goal.weeklyAmount);
    SavingsCardTexts t;
    t.headline = QStringLiteral("Save ") + amount + QStringLiteral(" every ") + raw;
    if (!goal.name.isEmpty())
        t.forLine = QStringLiteral("For: ") + goal.name;

    // Without a check-in for the current period the answer stays None; an entry of 0 means the
    // user answered and is Skipped.
    const auto entry = goal.checkIns.constFind(p.key(now));
    if (entry != goal.checkIns.constEnd())
        t.answer = *entry > 0 ? SavingsCardTexts::Saved : SavingsCardTexts::Skipped;
    t.question = QStringLiteral("Did you save ") + amount + QLatin1Char(' ') + p.thisOne() + QLatin1Char('?');
    t.notButton = QStringLiteral("Not ") + p.thisOne();
    t.savedLine = QStringLiteral("Saved ") + amount + QLatin1Char(' ') + p.thisOne();
    t.skippedLine = QStringLiteral("Not saved ") + p.thisOne();

    const double total = goal.totalSaved();
    t.totalText = goal.format(total);
    t.streakText = QString::number(goal.streak());
    t.streakLabel = capitalised(raw) + QStringLiteral("s in a row");
    t.timesText = QString::number(goal.timesSaved());

    // A target of 0 or less shows no progress and is never divided by.
    if (goal.target && *goal.target > 0) {
        t.hasProgress = true;
        // Capped at 1 for the bar and percentage only: 350 of 300 gives 100%, while progressText
        // still shows the full 350. A total of 30 gives 0.1 and "10%".
        t.progress = std::min(total / *goal.target, 1.0);
        // A total that is not a number would pass through std::min, so it is turned into 0 before
        // the percentage is cast to an integer.
        if (!std::isfinite(t.progress))
            t.progress = 0;
        t.progressText = goal.format(total) + QStringLiteral(" of ") + goal.format(*goal.target);
        t.percentText = QString::number(qint64(std::round(t.progress * 100))) + QLatin1Char('%');
    }

    // Tests for a missing entry before reading the flag, and keeps the oldest-first order of
    // recent().
    for (const std::optional<bool> &cell : goal.recent())
        t.history.append(!cell ? SavingsCardTexts::Empty
                               : *cell ? SavingsCardTexts::SavedCell : SavingsCardTexts::SkippedCell);
    // The 8 is fixed text and must agree with the number of entries recent() returns.
    t.footnote = QStringLiteral("Last 8 ") + raw + QStringLiteral("s · green = saved · red = skipped");
    return t;
}

GoalRowTexts goalRowTexts(const PersonalGoal &goal, const QDateTime &now) {
    GoalRowTexts t;
    // As on the savings card, no entry leaves None, while a stored false is shown as NotDone.
    const auto entry = goal.checkIns.constFind(goal.period.key(now));
    if (entry != goal.checkIns.constEnd())
        t.answer = *entry ? GoalRowTexts::Done : GoalRowTexts::NotDone;
    t.summary = everyLabel(goal.period) + QStringLiteral(" · 🔥 ") + QString::number(goal.streak())
                + QStringLiteral(" in a row · ") + QString::number(goal.timesDone()) + QStringLiteral("× done");
    t.didItLabel = QStringLiteral("Did it ") + goal.period.thisOne();
    t.undoLabel = QStringLiteral("Undo ") + goal.period.thisOne();
    return t;
}

QString GoalTextsObject::everyLabel(const QString &period) {
    // QML passes the period as text, so it is converted first; the goals:: prefix below picks the
    // free function, not this method.
    const std::optional<GoalPeriod> p = GoalPeriod::fromRawValue(period);
    return p ? goals::everyLabel(*p) : QString();
}

}  // namespace goals
