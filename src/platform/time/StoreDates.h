#pragma once
#include <QDateTime>
#include <QString>

namespace platform {

// Wall-clock date helpers the stores key their data by (current calendar and zone).
namespace StoreDates {
// "%04d-%02d-%02d" of the calendar day of t.
QString dayKey(const QDateTime &t);
// t moved by `days` calendar days keeping its wall time (a skipped wall time moves forward);
// t itself when the calendar cannot give it.
QDateTime addDaysKeepingTime(const QDateTime &t, qint64 days);
}  // namespace StoreDates

}  // namespace platform
