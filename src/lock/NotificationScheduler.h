#pragma once
// One reminder pending for each coming 17:00 lock of the next eight days that is not already
// paid for ("lock-0" ... "lock-7", counted from the day of scheduling).
#include "platform/desktop/Notifications.h"

#include <QDateTime>

namespace lock::NotificationScheduler {

inline const QString title = QStringLiteral("🔒 17:00 — your apps are locked");
inline const QString body = QStringLiteral("Time to Tacklewise. Open Steadfell, roll today's problem and show proof to unlock.");

// The requests to keep pending at `now`, in order.
QList<platform::NotificationRequest> plan(const QDateTime &now);

// Replaces the eight lock reminders on the current notification centre with plan(now).
void reschedule();

}  // namespace lock::NotificationScheduler
