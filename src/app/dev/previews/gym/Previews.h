#pragma once
// Sample data for the screenshot mode: a gym store with a few finished workouts, and a food
// log with a plan for the nutrition card.
#include <QObject>
#include <QVariantMap>

namespace gym::Previews {
// The home gym tab (with {tracker}); `exercise` opens that exercise's sheet, `workout` pushes its page.
QVariantMap tab(QObject *owner, const QString &exercise = {}, const QString &workout = {});
// The player's states: ready, at the first set (counted or timed), resting after it, done.
enum class Player { Ready, Work, WorkTimed, Rest, Done };
// The player with the workout each state is shown with; `playTo` then plays the created
// WorkoutPlayerView up to the state at once, as a user's taps would.
QVariantMap player(Player state);
void playTo(QObject *view, Player state);
QVariantMap card(const QString &exerciseID);
}  // namespace gym::Previews
