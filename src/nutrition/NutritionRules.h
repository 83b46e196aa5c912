#pragma once
// Texts and sizes of the nutrition screens chosen by rule, kept apart from the screens so
// they can be checked on their own: the quick-add table and its search, the tracker's texts,
// the week chart, the bars and the custom food's add rule.
#include "nutrition/FoodLog.h"
#include "nutrition/NutritionPlan.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace nutrition {

// Display labels, in case order.
QString goalLabel(NutritionGoal goal);  // "Lose fat", "Maintain", "Build muscle"
QStringList unitsLabels();
QStringList sexLabels();
QStringList goalLabels();
QStringList activityLabels();

// One row of the quick-add table; the name is its identity.
struct QuickFood {
    QString name;
    QString portion;
    double kcal = 0;
    double protein = 0;
    double carbs = 0;
    double fat = 0;
};
const QList<QuickFood> &quickFoods();
// Rows whose lower-cased name holds the search text (spaces and tabs trimmed at both ends,
// lower-cased) as a plain substring, in table order; all rows for an empty search.
QList<QuickFood> filterFoods(const QString &search);
// What a food search that keeps no row says, "No food matches “kiwi”."; empty while rows
// match or nothing is searched.
QString noFoodMatch(const QString &search, qsizetype matches);
// "150 g cooked · 248 kcal · 46 g protein" (numbers cut).
QString quickFoodDetail(const QuickFood &food);

// Filled fraction of a macro bar: value / max(target, 1), at most 1 (may be below 0).
double barFraction(double value, double target);
// "Today · 0 items", "Today · 1 item", "Today · 2 items".
QString logTitle(qsizetype count);
// "Water · 0.25 L" (the caption upper-cases it).
QString waterTitle(qint64 waterMl);
// "Today: 1850 kcal · 52 g protein".
QString summaryWithoutPlan(const NutritionTotals &totals);
// "12 g protein to go today." while protein remains, else the goal-hit text; `good` tells
// which.
QString proteinStatus(double planProtein, double eaten, bool *good = nullptr);
// "17:05 · 248 kcal · P 46 · C 0 · F 5" (numbers cut; the locale's short time).
QString entryDetail(const FoodEntry &entry);
// Today's entries newest first; equal times keep the order in which they were added.
QList<FoodEntry> newestFirst(QList<FoodEntry> entries);

// One column of the 7-day protein chart.
struct WeekBar {
    Q_GADGET
    QML_VALUE_TYPE(weekbar)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(bool full MEMBER full)
    Q_PROPERTY(QString weekday MEMBER weekday)

public:
    QString value;    // protein rounded
    double height = 4;  // points, at least 4, at most 108
    bool full = false;  // reached the target: drawn with the gradient
    QString weekday;  // narrow weekday symbol
    bool operator==(const WeekBar &) const = default;
};
// Without a plan the best day of the week is the target (at least 1).
QList<WeekBar> weekBars(const QList<double> &protein, const QList<QDateTime> &dates,
                        std::optional<double> planProtein);

// The custom food sheet: enabled when kcal or protein reads as a number above 0.
bool canAddCustom(const QString &kcal, const QString &protein);
// The entry the sheet adds: "Food" for a blank name, else the name as typed; numbers that do
// not read are 0, negatives stay.
FoodEntry customEntry(const QString &name, const QString &kcal, const QString &protein, const QString &carbs,
                      const QString &fat);

}  // namespace nutrition
