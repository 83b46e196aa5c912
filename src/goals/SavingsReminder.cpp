/*
 * Replaces the pending savings reminder with one built from the given goal, or just removes it
 * when there is none.
 */
#include "goals/SavingsReminder.h"

#include "platform/desktop/Notifications.h"

namespace goals::SavingsReminder {

void schedule(const std::optional<SavingsGoal> &goal) {
    platform::NotificationCenter &center = platform::NotificationCenter::current();
    center.removePending({QString::fromLatin1(identifier), QStringLiteral("savings-weekly")});
    if (!goal)
        return;

    const GoalPeriod period = goal->effectivePeriod();
    platform::NotificationRequest request;
    request.identifier = QString::fromLatin1(identifier);
    request.title = QStringLiteral("💰 Saving goal");
    // The amount is fixed into the text here, so a changed goal shows only after another call.
    request.body = QStringLiteral("Did you save ") + goal->format(goal->weeklyAmount) + QLatin1Char(' ')
        + period.thisOne() + QStringLiteral("? Open the app and tell it.");
    request.sound = true;
    request.trigger.hour = 19;
    request.trigger.minute = 0;
    // Every month has a 28th, February included, so no month is skipped.
    if (period == GoalPeriod::Month)
        request.trigger.day = 28;
    else
        request.trigger.weekday = 1;  // Sunday
    request.repeats = true;
    center.add(request);
}

}  // namespace goals::SavingsReminder
