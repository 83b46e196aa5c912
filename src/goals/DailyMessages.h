#pragma once
// The daily motivational message: sixty built-in messages that rotate by calendar day from
// 1 January 2026, so everyone sees the same message on the same day, and the once-a-day
// "shown" mark kept in the standard settings (per device, shared by every account).
#include <QString>
#include <QStringList>

namespace goals::DailyMessages {

// Settings key holding the day the message was last shown, as "Y-M-D" without padding.
inline constexpr char lastShownKey[] = "dailyMessage.lastShown";

// The 60 messages in fixed order; lines joined by "\n".
const QStringList &all();

// Today's message in the current time zone.
QString today();

// True unless today's message was already shown today.
bool isDueToday();

// Records that today's message has been shown; the message cover calls this as soon as it
// is on screen.
void markShown();

}  // namespace goals::DailyMessages
