#pragma once
// A locale's short time style (hours and minutes) as ICU's date formatting gives it, kept
// between runs in the cache folder: a start that shows a time then formats it without ICU's
// formatter and its calendar, number and zone data (about 3 MB of the start's memory).
#include <QString>
#include <QTime>
#include <optional>

namespace platform {

struct TimeStyle {
    QString pattern;  // ICU date pattern of the time, e.g. "h:mm a"
    QString am, pm;   // its day-period texts
    QString digits;   // the ten digits, zero first, one UTF-16 unit each

    // The time in this style; nullopt when the pattern holds a field other than hours,
    // minutes and the day period (or the style is malformed), which ICU must format.
    std::optional<QString> format(QTime time) const;

    // The style remembered for `key` (the locale and the ICU version), from the cache file,
    // which is read once a process.
    static std::optional<TimeStyle> remembered(const QString &key);
    // Remembers `style` for `key`: at once in this process, in the cache file after the first
    // frame.
    static void remember(const QString &key, const TimeStyle &style);
};

}  // namespace platform
