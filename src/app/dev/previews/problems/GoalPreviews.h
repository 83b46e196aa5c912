#pragma once
// Sample states of the savings goal card, its editor and the personal goals card for the
// app's screenshot mode: initial properties over a sample store owned by `owner`.
#include <QVariantMap>

class QObject;

namespace problems::GoalPreviews {

enum class Savings {
    Empty,     // no goal yet: the invitation
    Question,  // a weekly goal with a target and history, this week not answered
    Saved,     // the same goal, saved this week
    Monthly,   // a monthly goal without target, skipped this month
};

// GoalCardPreview.qml with the savings card: {store}.
QVariantMap savingsCard(QObject *owner, Savings state);
// GoalCardPreview.qml with the editor open over a stored goal: {store, sheetOpen}.
QVariantMap savingsEditor(QObject *owner);
// GoalCardPreview.qml with the personal goals card, with goals of each period and answer: {store, card}; `empty` for none.
QVariantMap personalGoals(QObject *owner, bool empty);
// The same with the new goal sheet open: {store, card, sheetOpen}.
QVariantMap newGoalSheet(QObject *owner);

}  // namespace problems::GoalPreviews
