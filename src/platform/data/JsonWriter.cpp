#include "platform/data/JsonWriter.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Writes the decimal digits of n backwards, ending just before `end`; gives where they start.
char *digitsBefore(char *end, quint64 n) {
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

// The text std::to_chars gives for the numbers the documents mostly hold, written at `out`
// without its general search: whole numbers below 1e15 and times to the millisecond. Returns
// the end, or nullptr for any other number.
char *writeCommonNumber(char *out, double value) {
    const double magnitude = std::abs(value);
    if (!(magnitude < 1e15) || (value == 0 && std::signbit(value)))
        return nullptr;
    char digits[24];
    char *const end = digits + sizeof digits;
    if (magnitude == std::trunc(magnitude)) {
        // Shortest as "123", or as "1.23e+05" when that has fewer characters (a tie goes to
        // the first): 1000000 is written "1e+06".
        const auto whole = quint64(magnitude);
        char *start = digitsBefore(end, whole);
        const auto length = end - start;
        auto significant = length;
        while (significant > 1 && start[significant - 1] == '0')
            --significant;
        if (length > significant + (significant > 1 ? 1 : 0) + 4)
            return nullptr;
        if (value < 0)
            *out++ = '-';
        return std::copy(start, end, out);
    }
    // A time kept to the millisecond: m / 1000 is the only text of at most three decimals
    // that reads back to this double (doubles lie closer than 0.001 below 2^43), so it is
    // the shortest, and at or above 1 the plain form is shorter than the exponent form.
    if (magnitude < 1 || magnitude >= 8796093022208.0)
        return nullptr;
    const auto thousandths = quint64(std::llround(magnitude * 1000));
    if (double(thousandths) / 1000 != magnitude)
        return nullptr;
    quint64 fraction = thousandths % 1000;
    if (fraction == 0)
        return nullptr;
    int decimals = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    char *start = digitsBefore(end, fraction);
    while (end - start < decimals)
        *--start = '0';
    *--start = '.';
    start = digitsBefore(start, thousandths / 1000);
    if (value < 0)
        *out++ = '-';
    return std::copy(start, end, out);
}

}  // namespace


void JsonWriter::separator() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
    }
}

void JsonWriter::beginObject() {
    separator();
    m_out += '{';
    m_first.push_back(true);
}

void JsonWriter::endObject() {
    m_out += '}';
    m_first.pop_back();
}

void JsonWriter::beginArray() {
    separator();
    m_out += '[';
    m_first.push_back(true);
}

void JsonWriter::endArray() {
    m_out += ']';
    m_first.pop_back();
}

void JsonWriter::key(QLatin1String name) {
    // Member names of the documents are plain ASCII: no escaping needed.
    separator();
    m_out += '"';
    m_out.append(name.data(), size_t(name.size()));
    m_out += "\":";
    m_afterKey = true;
}

void JsonWriter::key(const QString &name) {
    string(name);
    m_out += ':';
    m_afterKey = true;
}

void JsonWriter::string(const QString &text) {
    separator();
    // Runs of characters that need no escape go through Qt's UTF-8 encoder; stateless, so a
    // lone surrogate (which has no UTF-8 form) becomes U+FFFD wherever it stands.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QStringView all(text);
    // Worst case per UTF-16 unit: a six-byte escape or three UTF-8 bytes; plus the quotes.
    const size_t used = m_out.size();
    m_out.resize(used + size_t(all.size()) * 6 + 2);
    char *const begin = m_out.data() + used;
    char *out = begin;
    static const char hex[] = "0123456789abcdef";
    *out++ = '"';
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        const char16_t c = i < all.size() ? all[i].unicode() : u'"';
        if (i < all.size() && c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out = utf8.appendToBuffer(out, all.sliced(runStart, i - runStart));
        runStart = i + 1;
        if (i == all.size())
            break;
        *out++ = '\\';
        switch (c) {
        case u'"': *out++ = '"'; break;
        case u'\\': *out++ = '\\'; break;
        case u'\n': *out++ = 'n'; break;
        case u'\r': *out++ = 'r'; break;
        case u'\t': *out++ = 't'; break;
        case u'\b': *out++ = 'b'; break;
        case u'\f': *out++ = 'f'; break;
        default:
            *out++ = 'u'; *out++ = '0'; *out++ = '0';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 0xf];
        }
    }
    *out++ = '"';
    m_out.resize(used + size_t(out - begin));
}

void JsonWriter::uuid(const QUuid &id) {
    separator();
    static const char hex[] = "0123456789ABCDEF";
    char buffer[38];
    char *out = buffer;
    *out++ = '"';
    const auto put = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = hex[(value >> shift) & 0xf];
    };
    put(id.data1, 8);
    *out++ = '-';
    put(id.data2, 4);
    *out++ = '-';
    put(id.data3, 4);
    *out++ = '-';
    put((quint64(id.data4[0]) << 8) | id.data4[1], 4);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    *out++ = '"';
    m_out.append(buffer, sizeof buffer);
}

void JsonWriter::number(double value) {
    separator();
    if (!std::isfinite(value)) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The number %1 has no JSON form").arg(value);
        m_out += '0';
        return;
    }
    // Shortest text that reads back to the same double, whatever the locale. The general
    // search costs about 500 instructions a number, most of a food log's save.
    char buffer[32];
    char *end = writeCommonNumber(buffer, value);
    if (!end)
        end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    m_out.append(buffer, size_t(end - buffer));
}

void JsonWriter::date(Timestamp t) {
    if (!t.isStorable() && std::isfinite(t.seconds) && m_error.isEmpty())
        m_error = QStringLiteral("The time %1 lies outside the range a document can hold").arg(t.seconds);
    number(t.seconds);
}

void JsonWriter::integer(qint64 value) {
    separator();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, size_t(result.ptr - buffer));
}

void JsonWriter::boolean(bool value) {
    separator();
    m_out += value ? "true" : "false";
}

void JsonWriter::base64(const QByteArray &bytes) {
    string(QString::fromLatin1(bytes.toBase64()));
}

void JsonWriter::value(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        separator();
        m_out += "null";
        return;
    case QJsonValue::Bool:
        boolean(v.toBool());
        return;
    case QJsonValue::Double: {
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        const qint64 i = v.toInteger(none);
        const double d = v.toDouble();
        if (i != none || d == double(none)) {
            integer(i);
        } else if (std::isfinite(d)) {
            number(d);
        } else {
            separator();
            m_out += "null";
        }
        return;
    }
    case QJsonValue::String:
        string(v.toString());
        return;
    case QJsonValue::Array: {
        beginArray();
        const QJsonArray array = v.toArray();
        for (const QJsonValue &item : array)
            value(item);
        endArray();
        return;
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = v.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            key(it.key());
            value(it.value());
        }
        endObject();
        return;
    }
    }
}

QByteArray JsonWriter::write(const QJsonObject &object) {
    JsonWriter w;
    w.value(object);
    return w.bytes();
}

QByteArray JsonWriter::write(const QJsonArray &array) {
    JsonWriter w;
    w.value(array);
    return w.bytes();
}

}  // namespace platform
