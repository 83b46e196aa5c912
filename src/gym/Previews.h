#pragma once
// Sample data for the screenshot mode: a gym store with a few finished workouts, and a food
// log with a plan for the nutrition card.
#include <QObject>
#include <QVariantMap>

namespace gym::Previews {
// The home gym tab (with {tracker}); `exercise` opens that exercise's sheet, `workout` pushes its page.
QVariantMap tab(QObject *owner, const QString &exercise = {}, const QString &workout = {});
// The player at "ready", "work", "work-timed", "rest" or "done".
QVariantMap player(const QString &state);
QVariantMap card(const QString &exerciseID);
}  // namespace gym::Previews
