/*
 * Gives QML the daily message by passing calls on to goals::DailyMessages, and shapes text for
 * display. The object keeps no state; headerDate() formats the date with ICU and falls back to a
 * fixed Qt pattern if ICU fails.
 */
#include "goals/DailyMessageModel.h"

#include "goals/DailyMessages.h"
#include "platform/time/Clock.h"

#include <QLocale>
#include <QTimeZone>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace goals {

QString DailyMessagesObject::today() const { return DailyMessages::today(); }
bool DailyMessagesObject::isDueToday() const { return DailyMessages::isDueToday(); }
void DailyMessagesObject::markShown() { DailyMessages::markShown(); }

QStringList DailyMessagesObject::lines(const QString &message) { return message.split(QLatin1Char('\n')); }

QString DailyMessagesObject::paragraph(const QString &message) {
    QString text = message;
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString DailyMessagesObject::headerDate() {
    const QDateTime now = platform::Clock::now();
    const QLocale locale;
    // ICU picks the locale's own pattern for the field set, as the platform would.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return locale.toString(now.toLocalTime().date(), QStringLiteral("dddd d MMMM"));
    // The string names the wanted fields, not their order: US English gets "EEEE, MMMM d", German
    // "EEEE, d. MMMM". ICU calls do nothing once `status` holds an error, so one check after the
    // formatter covers both steps.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"EEEEdMMMM"), status);
    icu::SimpleDateFormat formatter(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return locale.toString(now.toLocalTime().date(), QStringLiteral("dddd d MMMM"));
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    // The formatter takes ownership of the zone, so it is not deleted here.
    formatter.adoptTimeZone(zoneId.isEmpty()
                                ? icu::TimeZone::createDefault()
                                : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    icu::UnicodeString out;
    formatter.format(UDate(now.toMSecsSinceEpoch()), out);
    // Both sides are UTF-16. The length is passed because the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

}  // namespace goals
