/*
 * Supplies the wording and small calculations behind the nutrition screens, along with the
 * quick-add table. The functions are independent and keep no state apart from that constant table:
 * the models pass in totals, entries or typed text and get back finished strings, rows or a new
 * log entry. Typed numbers all go through readNumber(), and each caller decides what an unreadable
 * one means. Label lists and enums are linked by position alone.
 */
#include "nutrition/NutritionRules.h"

#include "kit/Fmt.h"
#include "platform/text/NumberReader.h"
#include "platform/time/Clock.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace nutrition {

using kit::Fmt::whole;
using kit::Fmt::Whole;

namespace {

// Spaces and tabs only: line breaks stay, as the search and the name rules say.
QString trimSpacesAndTabs(const QString &s) {
    // The range is half-open: a space, a tab, "egg" and a space give from 2 and to 5, so "egg". In
    // a text of blanks only, from reaches to, the second loop does not run and the result is
    // empty.
    qsizetype from = 0;
    qsizetype to = s.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(s.at(from)))
        ++from;
    while (to > from && blank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

// Text that is not a number counts as 0, so a custom food can leave out values.
double numberOrZero(const QString &text) { return platform::readNumber(text).value_or(0.0); }

}  // namespace

// Uses the enum value as the list index, so goalLabels() must stay in case order: gain is 2,
// "Build muscle".
QString goalLabel(NutritionGoal goal) { return goalLabels().at(int(goal)); }

QStringList unitsLabels() { return {QStringLiteral("kg / cm"), QStringLiteral("lb / ft")}; }
QStringList sexLabels() { return {QStringLiteral("Male"), QStringLiteral("Female")}; }
QStringList goalLabels() {
    return {QStringLiteral("Lose fat"), QStringLiteral("Maintain"), QStringLiteral("Build muscle")};
}
QStringList activityLabels() {
    return {QStringLiteral("Mostly sitting (school, gaming)"), QStringLiteral("Light — training 1–2× a week"),
            QStringLiteral("Moderate — training 3–4× a week"), QStringLiteral("Active — training 5–6× a week"),
            QStringLiteral("Very active — sport every day")};
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The table order is the order on screen. TrackerModel::quickAdd() identifies a food by its name,
// so names have to stay distinct.
const QList<QuickFood> &quickFoods() {
    static const QList<QuickFood> all = {
        {QStringLiteral("Chicken breast"), QStringLiteral("150 g cooked"), 248, 46, 0, 5},
        {QStringLiteral("Eggs"), QStringLiteral("2 large"), 143, 13, 1, 10},
        {QStringLiteral("Low-fat quark (kwark)"), QStringLiteral("250 g"), 160, 28, 10, 1},
        {QStringLiteral("Skyr / Greek yogurt 0%"), QStringLiteral("200 g"), 125, 21, 8, 0},
        {QStringLiteral("Protein shake"), QStringLiteral("1 scoop + water"), 120, 24, 3, 2},
        {QStringLiteral("Milk (semi-skimmed)"), QStringLiteral("250 ml"), 115, 9, 12, 4},
        {QStringLiteral("Tuna"), QStringLiteral("1 can, 120 g"), 130, 30, 0, 1},
        {QStringLiteral("Salmon"), QStringLiteral("150 g"), 310, 30, 0, 20},
        {QStringLiteral("Lean minced beef"), QStringLiteral("150 g cooked"), 250, 33, 0, 13},
        {QStringLiteral("Cottage cheese"), QStringLiteral("200 g"), 196, 24, 7, 8},
        {QStringLiteral("Cheese (Gouda)"), QStringLiteral("1 slice, 20 g"), 71, 5, 0, 6},
        {QStringLiteral("Oats"), QStringLiteral("60 g"), 228, 8, 39, 4},
        {QStringLiteral("Whole-grain bread"), QStringLiteral("2 slices"), 160, 8, 26, 2},
        {QStringLiteral("Rice"), QStringLiteral("200 g cooked"), 260, 5, 57, 1},
        {QStringLiteral("Pasta"), QStringLiteral("200 g cooked"), 314, 11, 61, 2},
        {QStringLiteral("Potatoes"), QStringLiteral("250 g boiled"), 218, 5, 50, 0},
        {QStringLiteral("Peanut butter"), QStringLiteral("1 tbsp, 15 g"), 94, 4, 3, 8},
        {QStringLiteral("Banana"), QStringLiteral("1 medium"), 105, 1, 27, 0},
        {QStringLiteral("Apple"), QStringLiteral("1 medium"), 95, 0, 25, 0},
        {QStringLiteral("Vegetables"), QStringLiteral("200 g"), 70, 4, 12, 1},
        {QStringLiteral("Pizza"), QStringLiteral("1 slice"), 285, 12, 36, 10},
        {QStringLiteral("Burger (fast food)"), QStringLiteral("1 burger"), 500, 25, 40, 25},
        {QStringLiteral("Fries"), QStringLiteral("medium"), 340, 4, 44, 16},
        {QStringLiteral("Chips"), QStringLiteral("small bag, 40 g"), 214, 3, 21, 13},
        {QStringLiteral("Soda"), QStringLiteral("1 can, 330 ml"), 139, 0, 35, 0},
        {QStringLiteral("Energy drink"), QStringLiteral("1 can, 250 ml"), 113, 0, 28, 0},
    };
    return all;
}

// Lowercases both sides, so " EGG" finds "Eggs". A blank search returns the whole table, and
// matches keep the table order.
QList<QuickFood> filterFoods(const QString &search) {
    const QString q = trimSpacesAndTabs(search).toLower();
    if (q.isEmpty())
        return quickFoods();
    QList<QuickFood> out;
    for (const QuickFood &f : quickFoods()) {
        // A plain substring: characters such as "(" or "*" mean only themselves.
        if (f.name.toLower().contains(q))
            out.append(f);
    }
    return out;
}

QString noFoodMatch(const QString &search, qsizetype matches) {
    const QString searched = search.trimmed();
    if (matches > 0 || searched.isEmpty())
        return {};
    return QStringLiteral("No food matches “") + searched + QStringLiteral("”.");
}

QString quickFoodDetail(const QuickFood &food) {
    return food.portion + QStringLiteral(" · ") + whole(food.kcal, Whole::Cut) + QStringLiteral(" kcal · ")
           + whole(food.protein, Whole::Cut) + QStringLiteral(" g protein");
}

// The floor of 1 prevents a division by zero when the target is 0, as it is without a plan. 52 of
// 140 gives about 0.37, and 150 of 140 stops at 1.
double barFraction(double value, double target) { return std::min(value / std::max(target, 1.0), 1.0); }

// Only a count of 1 drops the "s": "1 item", but "0 items".
QString logTitle(qsizetype count) {
    return QStringLiteral("Today · %1 item%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Converting to double before dividing keeps the fraction: 1250 ml is 1.25 L, where integer
// division would give 1.
QString waterTitle(qint64 waterMl) {
    return QStringLiteral("Water · ") + kit::Fmt::fixed(double(waterMl) / 1000, 2) + QStringLiteral(" L");
}

QString summaryWithoutPlan(const NutritionTotals &totals) {
    return QStringLiteral("Today: ") + whole(totals.kcal) + QStringLiteral(" kcal · ") + whole(totals.protein)
           + QStringLiteral(" g protein");
}

// Exactly reaching the target counts as a hit. With a plan of 126 g, 100 eaten leaves 26 g to go,
// and 126 sets good to true. Callers that need only the text may pass null for good.
QString proteinStatus(double planProtein, double eaten, bool *good) {
    const double remaining = planProtein - eaten;
    if (good)
        *good = !(remaining > 0);
    if (remaining > 0)
        return whole(remaining) + QStringLiteral(" g protein to go today.");
    return QStringLiteral("Protein goal hit today. 💪");
}

// Formats numbers in the same mode as quickFoodDetail(), so equal amounts read alike in the
// quick-add row and in the log.
QString entryDetail(const FoodEntry &entry) {
    return kit::Fmt::shortTime(entry.time.toDateTime()) + QStringLiteral(" · ") + whole(entry.kcal, Whole::Cut)
           + QStringLiteral(" kcal · P ") + whole(entry.protein, Whole::Cut) + QStringLiteral(" · C ")
           + whole(entry.carbs, Whole::Cut) + QStringLiteral(" · F ") + whole(entry.fat, Whole::Cut);
}

// Sorts its own copy, so the caller's list is untouched. The sort is stable: entries with the same
// second keep the order they came in.
QList<FoodEntry> newestFirst(QList<FoodEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FoodEntry &a, const FoodEntry &b) { return a.time.seconds > b.time.seconds; });
    return entries;
}

// Protein and dates are matched by position, with one bar per protein value. With a plan, bars are
// measured against its target; without one, against the best day, which then fills its bar.
QList<WeekBar> weekBars(const QList<double> &protein, const QList<QDateTime> &dates,
                        std::optional<double> planProtein) {
    // Starting at 1 keeps the divisor above zero when there is no plan and nothing was eaten all
    // week.
    double target = 1;
    if (planProtein) {
        target = *planProtein;
    } else {
        for (const double p : protein)
            target = std::max(target, p);
    }
    QList<WeekBar> out;
    const QLocale locale = QLocale::system();
    for (qsizetype i = 0; i < protein.size(); ++i) {
        // Bars may overshoot the target by a fifth at most. With a target of 140, 70 g gives 0.5
        // and a height of 45, while 200 g is capped at 1.2 and a height of 108.
        const double x = std::min(protein.at(i) / std::max(target, 1.0), 1.2);
        WeekBar bar;
        bar.value = whole(protein.at(i));
        // The minimum of 4 keeps a bar visible for a day with no protein.
        bar.height = std::max(x * 90, 4.0);
        bar.full = x >= 1;
        // A list of dates shorter than the protein list leaves the remaining bars without a
        // weekday instead of reading past its end.
        if (i < dates.size())
            bar.weekday = locale.standaloneDayName(dates.at(i).date().dayOfWeek(), QLocale::NarrowFormat);
        out.append(bar);
    }
    return out;
}

// One positive number is enough, so 20 g of protein passes without readable kcal. Carbs and fat
// alone do not qualify.
bool canAddCustom(const QString &kcal, const QString &protein) {
    const auto k = platform::readNumber(kcal);
    const auto p = platform::readNumber(protein);
    return (k && *k > 0) || (p && *p > 0);
}

// Does not repeat the canAddCustom() check: unreadable texts would simply give an entry of zeros,
// so check before calling.
FoodEntry customEntry(const QString &name, const QString &kcal, const QString &protein, const QString &carbs,
                      const QString &fat) {
    FoodEntry e;
    // A fresh id keeps two otherwise equal foods apart, since the log list identifies its rows by
    // entry id.
    e.id = QUuid::createUuid();
    // Trimming only decides whether the name is blank; any other name is stored as typed, outer
    // spaces included.
    e.name = trimSpacesAndTabs(name).isEmpty() ? QStringLiteral("Food") : name;
    e.kcal = numberOrZero(kcal);
    e.protein = numberOrZero(protein);
    e.carbs = numberOrZero(carbs);
    e.fat = numberOrZero(fat);
    e.time = platform::Timestamp::now();
    return e;
}

}  // namespace nutrition
