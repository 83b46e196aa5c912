#include "platform/text/NumberReader.h"

#include <QByteArray>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

// The shape of a decimal number, checked before conversion so that the conversion's own
// leniency (blanks, "inf", "nan", hexadecimal) never applies.
bool isDecimalShape(const QByteArray &s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

}  // namespace

std::optional<double> readNumber(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (const QChar c : t) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    QByteArray s = t.toLatin1();
    if (!isDecimalShape(s))
        return std::nullopt;
    // from_chars takes no "+", and in general format reads exactly the shape checked above.
    const char *first = s.constData();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto r = std::from_chars(first, s.constData() + s.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large is infinity, not a number; too small is zero, as a calculator reads it.
        const qsizetype e = s.indexOf('e') >= 0 ? s.indexOf('e') : s.indexOf('E');
        const bool tinyExponent = e >= 0 && e + 1 < s.size() && s[e + 1] == '-';
        if (!tinyExponent)
            return std::nullopt;
        return s.startsWith('-') ? -0.0 : 0.0;
    }
    if (r.ec != std::errc() || r.ptr != s.constData() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isTypedNumber(const QString &text, bool decimal) {
    bool separator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (!decimal || separator || (c != QLatin1Char('.') && c != QLatin1Char(',')))
            return false;
        separator = true;
    }
    return true;
}

}  // namespace platform
