#pragma once
// JSON read with simdjson's On-Demand parser: the app's one JSON reader, for the stored
// documents and the replies alike. Records are read straight from the text into their fields
// (see RecordFields.h), with no parse tree in between; other JSON becomes Qt's JSON values.
//
// A text is a document only when it is one valid JSON text to its last byte (white space and
// a UTF-8 byte order mark before it aside), at most 1024 arrays and objects deep. Every value
// in it is checked, those nobody reads included. Numbers keep what they are: a whole number
// that 64 bits hold is an integer, any other a double. A member named twice counts with its
// last value. An escape of a lone surrogate ("\ud83d" without its other half, as Qt's writer
// writes a text cut inside an emoji) reads as U+FFFD, as the app's own writer writes one.
//
// This header brings in simdjson's; include it only where JSON is read.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <string_view>

namespace platform {

// The text is no valid JSON (or not the JSON its reader takes): thrown by the reading
// functions below, and caught where the document is read (readJsonDocument).
struct JsonBroken {};

// A value at the reader's cursor; the records' headers name it without this header.
class JsonValue {
public:
    explicit JsonValue(simdjson::ondemand::value v) : value(v) {}
    simdjson::ondemand::value value;
};

namespace json {

using simdjson::ondemand::array;
using simdjson::ondemand::field;
using simdjson::ondemand::object;
using simdjson::ondemand::value;

enum class Type { Null, Bool, Number, String, Array, Object };

// The value, or JsonBroken on any error.
template <typename T>
T must(simdjson::simdjson_result<T> &&result) {
    T v{};
    if (std::move(result).get(v) != simdjson::SUCCESS)
        throw JsonBroken{};
    return v;
}

// The most arrays and objects inside one another (Qt's reader's limit).
constexpr int32_t maxDepth = 1024;

inline Type type(value &v) {
    switch (must(v.type())) {
    case simdjson::ondemand::json_type::array:
        if (v.current_depth() > maxDepth)
            throw JsonBroken{};
        return Type::Array;
    case simdjson::ondemand::json_type::object:
        if (v.current_depth() > maxDepth)
            throw JsonBroken{};
        return Type::Object;
    case simdjson::ondemand::json_type::number: return Type::Number;
    case simdjson::ondemand::json_type::string: return Type::String;
    case simdjson::ondemand::json_type::boolean: return Type::Bool;
    case simdjson::ondemand::json_type::null: return Type::Null;
    }
    throw JsonBroken{};
}

// A number: an integer when it is whole and 64 bits hold it.
struct Number {
    bool isInteger = false;
    qint64 integer = 0;
    double real = 0;
    double toDouble() const { return isInteger ? double(integer) : real; }
    QJsonValue toJsonValue() const { return isInteger ? QJsonValue(integer) : QJsonValue(real); }
};
Number number(value &v);
bool boolean(value &v);
void null(value &v);  // checks it is null

// A text's UTF-8, valid (checked for the whole document before anything is read) and with
// its escapes resolved; lives as long as the document.
inline std::string_view utf8(value &v) {
    return must(v.get_string());
}
// As it stands: a leading U+FEFF is a character of the text, not a byte order mark to drop.
QString toString(std::string_view utf8);
inline QString string(value &v) {
    return toString(utf8(v));
}
inline std::string_view key(field &f) {
    return must(f.unescaped_key());
}
inline bool keyIs(std::string_view key, QLatin1StringView name) {
    return key.size() == size_t(name.size()) && key.compare(0, key.size(), name.data(), key.size()) == 0;
}

// Reads and checks any value, containers with all they hold.
void skip(value &v);

// Any value as Qt's JSON value.
QJsonValue toJsonValue(value &v);

}  // namespace json

// Reads a JSON text whose value is an object with `read(object)`; false when the text is no
// valid JSON, its value no object, or `read` gave false.
template <typename Read>
bool readJsonObject(const QByteArray &bytes, Read &&read);
// The same for a text whose value is an object or an array, with `read(JsonValue &)`.
template <typename Read>
bool readJsonValue(const QByteArray &bytes, Read &&read);

// The text as Qt's JSON values: its object, or its array (absent when it is no valid JSON or
// holds something else).
std::optional<QJsonObject> parseJsonObject(const QByteArray &bytes);
std::optional<QJsonArray> parseJsonArray(const QByteArray &bytes);

namespace json {
// The parser's view of the bytes, padded as the parser needs (copied only when they have too
// little free room after their end, or hold a lone surrogate escape to mend), a byte order
// mark skipped.
class Text {
public:
    explicit Text(const QByteArray &bytes);
    simdjson::padded_string_view view() const { return m_view; }

private:
    QByteArray m_padded;
    simdjson::padded_string_view m_view;
};
// Parses the text and gives its document to `read`, then checks nothing follows. JsonBroken
// on any error.
void readDocument(const QByteArray &bytes, void (*read)(simdjson::ondemand::document &, void *), void *context);
}  // namespace json

namespace json {
// Runs `read` on the document's root as `Root` gives it; false when the text is broken or
// `read` says so.
template <typename Root, typename Read>
bool readRoot(const QByteArray &bytes, Read &read) {
    bool ok = false;
    struct Context {
        Read &read;
        bool &ok;
    } context{read, ok};
    try {
        readDocument(
            bytes,
            [](simdjson::ondemand::document &doc, void *c) {
                auto &ctx = *static_cast<Context *>(c);
                auto root = Root::of(doc);
                ctx.ok = ctx.read(root);
            },
            &context);
    } catch (const JsonBroken &) {
        return false;
    }
    return ok;
}

// The root as a value: an object or an array, nothing else.
struct ValueRoot {
    static JsonValue of(simdjson::ondemand::document &doc) {
        const auto t = must(doc.type());
        if (t != simdjson::ondemand::json_type::object && t != simdjson::ondemand::json_type::array)
            throw JsonBroken{};
        return JsonValue(must(doc.get_value()));
    }
};
struct ObjectRoot {
    static object of(simdjson::ondemand::document &doc) { return must(doc.get_object()); }
};
}  // namespace json

template <typename Read>
bool readJsonValue(const QByteArray &bytes, Read &&read) {
    return json::readRoot<json::ValueRoot>(bytes, read);
}

template <typename Read>
bool readJsonObject(const QByteArray &bytes, Read &&read) {
    return json::readRoot<json::ObjectRoot>(bytes, read);
}

}  // namespace platform
