#pragma once
// Date texts shared by several screens, and the initials on a section's chip.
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

// "Today " or "Tomorrow " plus the locale's short time, else the full weekday with the time.
// The two words are fixed English; the rest follows the locale.
QString relativeDay(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale::system());
QString relativeDay(const QDateTime &date);  // now from platform::Clock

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
};

}  // namespace kit
