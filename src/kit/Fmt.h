#pragma once
// Date and number texts shared by several screens, and the initials on a section's chip.
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kit::Fmt {

// Abbreviated weekday, day of month and abbreviated month in the locale's order
// ("Mon, Dec 14" in en_US); never a year or a time. Local time zone.
QString day(const QDateTime &date, const QLocale &locale = QLocale::system());

// The locale's short time: hours and minutes only ("5:00 PM", "17:00"), never seconds.
QString shortTime(const QDateTime &date, const QLocale &locale = QLocale::system());
// Makes the locale's short time formatter on a worker thread, for a start that will show a
// time: its first frame then waits for the formatter only if the worker is not done yet.
void prepareShortTime(const QLocale &locale = QLocale());

// "Today " or "Tomorrow " plus the locale's short time, else the full weekday with the time.
// The two words are fixed English; the rest follows the locale.
QString relativeDay(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale::system());
QString relativeDay(const QDateTime &date);  // now from platform::Clock

// A whole number in plain digits, no grouping: rounded to the nearest with halves away from
// zero (12.5 -> "13", -0.5 -> "-1"), or cut toward zero (248.9 -> "248"). Values beyond any
// integer type print all their digits; "-0" is never printed; a non-finite value is "–".
enum class Whole { Rounded, Cut };
QString whole(double value, Whole how = Whole::Rounded);
// A fixed number of decimals with a point, like C's "%.2f" ("2.45" -> "2.5" at one
// decimal, as printf rounds the exact binary value); "-0.0" prints as "0.0"; non-finite "–".
QString fixed(double value, int decimals);

}  // namespace kit::Fmt

namespace kit {

// One or two user-perceived characters, upper-cased, or "?" for a blank name.
QString makeInitials(const QString &name);

// QML face: the singleton `Fmt` of Brimlow.Kit.
class FmtObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Fmt)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString day(const QDateTime &date) const { return Fmt::day(date); }
    Q_INVOKABLE QString relativeDay(const QDateTime &date) const { return Fmt::relativeDay(date); }
    Q_INVOKABLE QString initials(const QString &name) const { return makeInitials(name); }
    Q_INVOKABLE QString whole(double value) const { return Fmt::whole(value); }
    Q_INVOKABLE QString cut(double value) const { return Fmt::whole(value, Fmt::Whole::Cut); }
    Q_INVOKABLE QString fixed(double value, int decimals) const { return Fmt::fixed(value, decimals); }
};

}  // namespace kit
