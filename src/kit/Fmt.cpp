#include "kit/Fmt.h"

#include "platform/text/Graphemes.h"
#include "platform/time/Clock.h"

#include <QThreadPool>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/datefmt.h>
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

// Every formatter here is given the local wall time as if in UTC, so its text follows Qt's
// local time (and a change of TZ) and ICU never looks up a zone: a formatter's calendar starts
// in ICU's default zone, whose finding reads ICU's zone data (some 300 KB of a start's
// memory), so that default is UTC, before the first formatter is made. (Elsewhere ICU's
// default zone is only a fallback for a system whose zone Qt cannot name.)
void useUtcAsIcuDefaultZone() {
    static std::once_flag once;
    std::call_once(once, [] { icu::TimeZone::adoptDefault(icu::TimeZone::getGMT()->clone()); });
}

UDate wallTime(const QDateTime &date) {
    const QDateTime local = date.toLocalTime();
    return UDate(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch());
}

// Formats with the locale's own pattern for a set of fields (an ICU skeleton), so the
// order and punctuation come from the locale as the platform would choose them. Building a
// formatter costs far more than using one, and lists format thousands of dates, so
// formatters are kept per thread.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString &skeleton, const icu::Locale &icuLocale) {
    useUtcAsIcuDefaultZone();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    return formatter;
}

QString formatSkeleton(const QDateTime &date, const QString &skeleton, const QLocale &locale) {
    thread_local std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> cache;
    const QString key = locale.name() + QLatin1Char('|') + skeleton;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, makeFormatter(skeleton, icu::Locale(locale.name().toLatin1().constData()))).first;
    if (!it->second)
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString out;
    it->second->format(wallTime(date), out);
    return fromIcu(out);
}

// The locale's short time style, as ICU's formatter gives it (Qt's own tables differ in
// places: the C locale's carries seconds, en_US has a plain space before the day period,
// zh_TW's flexible day period is missing). Making one loads ICU's calendar, number and symbol
// data, some milliseconds and megabytes, so each locale's is made once a process, on a worker
// when a start is known to show a time. ICU's formatters may not format on two threads at
// once: a mutex takes turns.
struct TimeFormatter {
    std::once_flag made;
    std::unique_ptr<icu::DateFormat> format;  // null where ICU had none
    std::mutex use;
};

TimeFormatter &timeFormatter(const QString &localeName) {
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<TimeFormatter>> formatters;
    std::lock_guard lock(mutex);
    std::unique_ptr<TimeFormatter> &f = formatters[localeName];
    if (!f)
        f = std::make_unique<TimeFormatter>();
    return *f;
}

TimeFormatter &madeTimeFormatter(const QString &localeName) {
    TimeFormatter &f = timeFormatter(localeName);
    // A second caller waits here until the first has made it.
    std::call_once(f.made, [&] {
        useUtcAsIcuDefaultZone();
        f.format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort,
                                                          icu::Locale(localeName.toLatin1().constData())));
    });
    return f;
}

}  // namespace

void prepareShortTime(const QLocale &locale) {
    const QString name = locale.name();
    // The global pool's threads are waited for when the application ends.
    QThreadPool::globalInstance()->start([name] { madeTimeFormatter(name); });
}

QString shortTime(const QDateTime &date, const QLocale &locale) {
    TimeFormatter &f = madeTimeFormatter(locale.name());
    if (!f.format)
        return locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
    icu::UnicodeString out;
    {
        std::lock_guard lock(f.use);
        f.format->format(wallTime(date), out);
    }
    return fromIcu(out);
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

    // Drawn as a whole: a joined emoji's selectors would cut it apart.
    if (words.size() >= 2)
        return platform::Graphemes::drawable((words.at(0).first() + words.at(1).first()).toUpper());

    const QStringList trimmed = graphemes(trimBlanks(name));
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    return platform::Graphemes::drawable(trimmed.mid(0, 2).join(QString()).toUpper());
}

}  // namespace kit
