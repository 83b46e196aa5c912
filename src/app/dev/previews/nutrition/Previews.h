#pragma once
// Sample states of the nutrition screens for the app's screenshot mode. Each writes what it
// needs (calculator settings, a food log) into the current data folder and returns the
// screen's initial properties; objects are owned by `owner`.
#include <QVariantMap>

class QObject;

namespace nutrition::Previews {

enum class Calculator { Empty, Metric, ImperialTeen };
// NutritionCalculatorView.qml: no properties; the settings hold the state.
QVariantMap calculator(Calculator state);

enum class Log { Empty, Day, DayAndWeek };
// {tracker}: a food log for a sample user, with nothing, today's log, or a week of days.
// `withPlan` stores the inputs of a plan (70 kg, 175 cm) or clears them.
QVariantMap tracker(QObject *owner, Log log, bool withPlan);

// NutritionPreview.qml: {tracker, show} with "card" or "custom" (the tracker with the custom
// food sheet open, typed in).
QVariantMap preview(QObject *owner, const QString &show, Log log, bool withPlan);

}  // namespace nutrition::Previews
