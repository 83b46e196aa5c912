#include "platform/data/JsonDocument.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>

namespace platform {
namespace json {

namespace {

// A double kept as an integer when it is a whole number in 64 bits (so "2.0" and "2e0" read
// as 2, like "2").
Number keep(double d) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (d >= -limit && d < limit && std::trunc(d) == d)
        return {true, qint64(d), 0};
    return {false, 0, d};
}

// Where the first "\uXXXX" escape of a lone surrogate (one half of a pair, without the other)
// starts at or after `from`, or -1.
qsizetype loneSurrogateEscape(const char *text, qsizetype size, qsizetype from) {
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            return (c | 0x20) - 'a' + 10;
        return -1;
    };
    // The UTF-16 unit of the "\uXXXX" escape at `at`, or -1 when none starts there.
    const auto unit = [&](qsizetype at) {
        if (size - at < 6 || text[at] != '\\' || text[at + 1] != 'u')
            return -1;
        int value = 0;
        for (qsizetype i = at + 2; i < at + 6; ++i) {
            const int digit = hex(text[i]);
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    // A backslash stands only inside a text, where each one starts an escape: taken from the
    // left, an escaped backslash is never mistaken for the start of the next escape.
    for (qsizetype at = from; at < size;) {
        const void *found = std::memchr(text + at, '\\', size_t(size - at));
        if (!found)
            return -1;
        at = static_cast<const char *>(found) - text;
        const int u = unit(at);
        if (u < 0xD800 || u > 0xDFFF) {
            at += u < 0 ? 2 : 6;
            continue;
        }
        if (u <= 0xDBFF) {
            const int next = unit(at + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                at += 12;
                continue;
            }
        }
        return at;
    }
    return -1;
}

}  // namespace

Text::Text(const QByteArray &bytes) {
    qsizetype skip = 0;
    if (bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF"))
        skip = 3;
    const qsizetype size = bytes.size() - skip;
    const qsizetype lone = loneSurrogateEscape(bytes.constData() + skip, size, 0);
    // Only the room after the text may be read: a buffer may have its spare room at its
    // front (after a cut there), which counts in its capacity but lies before the text.
    m_padded = bytes;
    const qsizetype roomAfter = m_padded.data_ptr().freeSpaceAtEnd();
    if (lone >= 0 || roomAfter < qsizetype(simdjson::SIMDJSON_PADDING)) {
        QByteArray copy;
        copy.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
        copy.append(bytes.constData() + skip, size);
        // Qt's writer writes a text cut inside a pair as a lone surrogate escape, which the
        // parser refuses: it reads as U+FFFD, as the app's own writer writes a lone surrogate.
        char *text = copy.data();
        for (qsizetype at = lone; at >= 0; at = loneSurrogateEscape(text, size, at + 6))
            std::memcpy(text + at + 2, "FFFD", 4);
        m_padded = std::move(copy);
        skip = 0;
    }
    // Else the file reader left the room; the bytes are shared, not copied.
    m_view = simdjson::padded_string_view(m_padded.constData() + skip, size_t(size),
                                          size_t(size + m_padded.data_ptr().freeSpaceAtEnd()));
}

void readDocument(const QByteArray &bytes, void (*read)(simdjson::ondemand::document &, void *), void *context) {
    const Text text(bytes);
    // One parser a document: its buffers go with it, rather than stay as large as the
    // largest document read.
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc = must(parser.iterate(text.view()));
    read(doc, context);
    // Nothing but white space after the value.
    const char *rest = nullptr;
    if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        throw JsonBroken{};
}

QString toString(std::string_view utf8) {
    if (utf8.size() >= 3 && utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

Number number(value &v) {
    int64_t i = 0;
    if (v.get_int64().get(i) == simdjson::SUCCESS)
        return {true, qint64(i), 0};
    // A fraction, an exponent, or an integer beyond 64 bits. simdjson checks its form, but
    // misreads one of more than 19 digits (0.1000000000000000055511151231257827 reads as
    // 4e-16): the standard library reads those, correctly rounded.
    const std::string_view text = v.raw_json_token();
    double d = must(v.get_double());
    int digits = 0;
    for (const char c : text) {
        if (c == 'e' || c == 'E')
            break;
        digits += c >= '0' && c <= '9';
    }
    if (digits > 19 && std::from_chars(text.data(), text.data() + text.size(), d).ec != std::errc())
        throw JsonBroken{};
    return keep(d);
}

bool boolean(value &v) {
    return must(v.get_bool());
}

void null(value &v) {
    if (!must(v.is_null()))
        throw JsonBroken{};
}

void skip(value &v) {
    switch (type(v)) {
    case Type::Null: null(v); return;
    case Type::Bool: boolean(v); return;
    case Type::Number: number(v); return;
    case Type::String: utf8(v); return;
    case Type::Array:
        for (auto element : must(v.get_array())) {
            value item = must(std::move(element));
            skip(item);
        }
        return;
    case Type::Object:
        for (auto member : must(v.get_object())) {
            field f = must(std::move(member));
            key(f);
            value item = f.value();
            skip(item);
        }
        return;
    }
}

QJsonValue toJsonValue(value &v) {
    switch (type(v)) {
    case Type::Null: null(v); return QJsonValue::Null;
    case Type::Bool: return boolean(v);
    case Type::Number: return number(v).toJsonValue();
    case Type::String: return string(v);
    case Type::Array: {
        QJsonArray out;
        for (auto element : must(v.get_array())) {
            value item = must(std::move(element));
            out.append(toJsonValue(item));
        }
        return out;
    }
    case Type::Object: {
        QJsonObject out;
        for (auto member : must(v.get_object())) {
            field f = must(std::move(member));
            const std::string_view k = key(f);
            value item = f.value();
            out.insert(toString(k), toJsonValue(item));
        }
        return out;
    }
    }
    return {};
}

}  // namespace json

namespace {

// The document's object or array as Qt's JSON value; Undefined when the text is anything else.
QJsonValue parseContainer(const QByteArray &bytes) {
    QJsonValue out;
    try {
        json::readDocument(
            bytes,
            [](simdjson::ondemand::document &doc, void *context) {
                const auto t = json::must(doc.type());
                if (t != simdjson::ondemand::json_type::object && t != simdjson::ondemand::json_type::array)
                    throw JsonBroken{};
                json::value root = json::must(doc.get_value());
                *static_cast<QJsonValue *>(context) = json::toJsonValue(root);
            },
            &out);
    } catch (const JsonBroken &) {
        return QJsonValue::Undefined;
    }
    return out;
}

}  // namespace

std::optional<QJsonObject> parseJsonObject(const QByteArray &bytes) {
    const QJsonValue v = parseContainer(bytes);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

std::optional<QJsonArray> parseJsonArray(const QByteArray &bytes) {
    const QJsonValue v = parseContainer(bytes);
    return v.isArray() ? std::optional<QJsonArray>(v.toArray()) : std::nullopt;
}

}  // namespace platform
