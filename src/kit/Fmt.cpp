#include "kit/Fmt.h"

#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/TimeStyle.h"

#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace kit::Fmt {
namespace {

icu::UnicodeString toIcu(const QString &s) {
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s) {
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// Formats with the locale's own pattern for a set of fields (an ICU skeleton), so the
// order and punctuation come from the locale as the platform would choose them. An empty
// skeleton means the locale's short time style. Building a formatter costs far more than
// using one, and lists format thousands of dates, so formatters are kept per thread.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString &skeleton, const icu::Locale &icuLocale,
                                                     const QByteArray &zoneId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    if (skeleton.isEmpty()) {
        // The time style needs no pattern generator, the costly part (most of a start's ICU
        // work when only a time is shown).
        std::unique_ptr<icu::DateFormat> style(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale));
        if (dynamic_cast<icu::SimpleDateFormat *>(style.get()))
            formatter.reset(static_cast<icu::SimpleDateFormat *>(style.release()));
    }
    if (!formatter) {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !generator)
            return nullptr;
        const icu::UnicodeString pattern =
            generator->getBestPattern(skeleton.isEmpty() ? icu::UnicodeString(u"jmm") : toIcu(skeleton), status);
        formatter = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
        if (U_FAILURE(status))
            return nullptr;
    }
    formatter->adoptTimeZone(zoneId.isEmpty()
                                 ? icu::TimeZone::createDefault()
                                 : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    return formatter;
}

QString formatSkeleton(const QDateTime &date, const QString &skeleton, const QLocale &locale) {
    thread_local std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> cache;
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();  // follows a change of TZ
    const QString key = locale.name() + QLatin1Char('|') + skeleton + QLatin1Char('|') + QString::fromLatin1(zoneId);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, makeFormatter(skeleton, icu::Locale(locale.name().toLatin1().constData()), zoneId)).first;
    if (!it->second)
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString out;
    it->second->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString timeStyleKey(const QLocale &locale) {
    return locale.name() + QLatin1Char('|') + QLatin1String(U_ICU_VERSION);
}

// The style ICU's short time formatter for `locale` follows, kept for the next start when
// the plain formatting gives its very texts: every hour at four minutes each.
void rememberTimeStyle(const QLocale &locale, const QString &key) {
    static std::mutex mutex;
    static std::set<QString> done;
    {
        std::lock_guard lock(mutex);
        if (!done.insert(key).second)
            return;
    }
    const std::unique_ptr<icu::SimpleDateFormat> icuFormat =
        makeFormatter(QString(), icu::Locale(locale.name().toLatin1().constData()), QByteArrayLiteral("UTC"));
    if (!icuFormat)
        return;
    platform::TimeStyle style;
    icu::UnicodeString pattern;
    style.pattern = fromIcu(icuFormat->toPattern(pattern));
    int32_t count = 0;
    const icu::UnicodeString *dayPeriods = icuFormat->getDateFormatSymbols()->getAmPmStrings(count);
    const auto *numbers = dynamic_cast<const icu::DecimalFormat *>(icuFormat->getNumberFormat());
    if (!dayPeriods || count < 2 || !numbers)
        return;
    style.am = fromIcu(dayPeriods[0]);
    style.pm = fromIcu(dayPeriods[1]);
    for (int32_t digit = 0; digit < 10; ++digit) {
        const icu::UnicodeString &d = numbers->getDecimalFormatSymbols()->getConstDigitSymbol(digit);
        if (d.length() != 1)
            return;
        style.digits += fromIcu(d);
    }
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute : {0, 5, 30, 59}) {
            icu::UnicodeString out;
            icuFormat->format(UDate((hour * 60 + minute) * 60000.0), out);
            if (style.format(QTime(hour, minute)) != std::optional<QString>(fromIcu(out)))
                return;
        }
    }
    platform::TimeStyle::remember(key, style);
}

}  // namespace

QString shortTime(const QDateTime &date, const QLocale &locale) {
    // The locale's short time style: hours and minutes. (Qt's own short format for the C
    // locale carries seconds, so ask ICU like the weekday branch does.) A style ICU gave
    // before formats without it: a start that shows a time loads none of its date formatting.
    const QString key = timeStyleKey(locale);
    if (const std::optional<platform::TimeStyle> style = platform::TimeStyle::remembered(key)) {
        if (std::optional<QString> text = style->format(date.toLocalTime().time()))
            return *text;
    }
    const QString text = formatSkeleton(date, QString(), locale);
    rememberTimeStyle(locale, key);
    return text;
}

QString day(const QDateTime &date, const QLocale &locale) {
    return formatSkeleton(date, QStringLiteral("EEEdMMM"), locale);
}

QString relativeDay(const QDateTime &date, const QDateTime &now, const QLocale &locale) {
    const QDate d = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (d == today)
        return QStringLiteral("Today ") + shortTime(date, locale);
    if (d == today.addDays(1))
        return QStringLiteral("Tomorrow ") + shortTime(date, locale);
    return formatSkeleton(date, QStringLiteral("EEEEjmm"), locale);
}

QString relativeDay(const QDateTime &date) { return relativeDay(date, platform::Clock::now()); }

namespace {

QString notFinite() { return QStringLiteral("\u2013"); }

// Fixed notation straight from the double, so no integer cast can overflow; the largest
// double has 309 digits before the point.
QString fixedDigits(double value, int decimals) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return notFinite();
    QString out = QString::fromLatin1(text, int(r.ptr - text));
    // A negative value that rounds to zero prints as zero, never "-0" or "-0.00".
    if (out.startsWith(QLatin1Char('-'))
        && std::none_of(out.cbegin(), out.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        out.remove(0, 1);
    return out;
}

}  // namespace

QString whole(double value, Whole how) {
    if (!std::isfinite(value))
        return notFinite();
    return fixedDigits(how == Whole::Cut ? std::trunc(value) : std::round(value), 0);
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return notFinite();
    return fixedDigits(value, std::clamp(decimals, 0, 17));
}

}  // namespace kit::Fmt

namespace kit {
namespace {

QStringList graphemes(const QString &s) {
    return platform::Graphemes::split(s);
}

// The platform's "whitespaces" set: tab and every space separator, but no line breaks.
bool isBlank(char32_t c) {
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

QString trimBlanks(const QString &s) {
    const QList<uint> scalars = s.toUcs4();
    qsizetype from = 0;
    qsizetype to = scalars.size();
    while (from < to && isBlank(scalars.at(from)))
        ++from;
    while (to > from && isBlank(scalars.at(to - 1)))
        --to;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData() + from), to - from);
}

}  // namespace

QString makeInitials(const QString &name) {
    // Separators are whole characters: a hyphen carrying a combining mark is not one.
    static const QStringList separators = {QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("&")};
    QList<QStringList> words;
    QStringList current;
    for (const QString &ch : graphemes(name)) {
        if (separators.contains(ch)) {
            if (!current.isEmpty())
                words.append(current);
            current.clear();
        } else {
            current.append(ch);
        }
    }
    if (!current.isEmpty())
        words.append(current);

    if (words.size() >= 2)
        return (words.at(0).first() + words.at(1).first()).toUpper();

    const QStringList trimmed = graphemes(trimBlanks(name));
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    return trimmed.mid(0, 2).join(QString()).toUpper();
}

}  // namespace kit
