#pragma once
// The one repeating reminder that asks, once per savings period, whether this period's
// amount was put aside. It follows the stored goal: replaced on every edit, removed with it.
#include "goals/SavingsGoal.h"

#include <optional>

namespace goals::SavingsReminder {

inline constexpr const char *identifier = "savings-reminder";

// Removes the pending "savings-reminder" (and the old "savings-weekly") requests, then, for
// a goal, adds the reminder at 19:00 on the 28th (monthly goals) or on Sundays (others).
// Failures of the notification centre are not reported.
void schedule(const std::optional<SavingsGoal> &goal);

}  // namespace goals::SavingsReminder
