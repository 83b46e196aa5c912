#pragma once
// The fields of a record, listed once: each names its JSON key, the member it fills and, for
// numbers, the range a stored value must lie in. readRecord and writeRecord go through the
// same list, so reading and writing cannot drift apart. Members by type: QUuid, QString,
// double, qint64, bool, Timestamp, QByteArray (Base64), a QList of records (an array), a
// nested record, and std::optional of these (missing or null when absent; not written when
// absent). A record type T reads itself with `static std::optional<T> fromJson(JsonValue &)`
// and writes itself with `void write(JsonWriter &) const`.
//
// Reading is strict, record by record: a required member must be present with a value of the
// right type; an optional one may be missing or null. A member named twice counts with its
// last value, so a member's value is judged when its object ends, not when it is read.
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/UuidText.h"
#include "platform/time/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

template <typename T>
struct Bounds {
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
};
struct NoBounds {};

template <typename Record, typename Member>
struct Field {
    QLatin1String key;
    Member Record::*member;
    std::conditional_t<std::is_same_v<Member, double> || std::is_same_v<Member, qint64>, Bounds<Member>, NoBounds>
        bounds = {};
};

template <typename Record, typename Member>
constexpr Field<Record, Member> field(QLatin1String key, Member Record::*member) {
    return {key, member};
}
template <typename Record, typename Member>
constexpr Field<Record, Member> field(QLatin1String key, Member Record::*member, Member min, Member max) {
    return {key, member, {min, max}};
}

// A member of an enumeration stored as one of a few texts.
template <typename Record, typename Enum>
struct TextField {
    QLatin1String key;
    Enum Record::*member;
    std::optional<Enum> (*fromText)(const QString &);
    QString (*toText)(Enum);
};
template <typename Record, typename Enum>
constexpr TextField<Record, Enum> textField(QLatin1String key, Enum Record::*member,
                                            std::optional<Enum> (*fromText)(const QString &),
                                            QString (*toText)(Enum)) {
    return {key, member, fromText, toText};
}

namespace fields {

// What a member's last value gave.
enum class Got : quint8 { Missing, Null, Value, Bad };

// A value of the wrong type: null, or any other (checked all the same).
inline Got other(json::value &v) {
    if (json::type(v) == json::Type::Null) {
        json::null(v);
        return Got::Null;
    }
    json::skip(v);
    return Got::Bad;
}

// A whole number (3 and 3.0 alike); a fraction or one beyond 64 bits is none.
inline std::optional<qint64> toInteger(const json::Number &n) {
    return n.isInteger ? std::optional<qint64>(n.integer) : std::nullopt;
}
// A time within the stored range.
inline std::optional<Timestamp> toDate(const json::Number &n) {
    const Timestamp t{n.toDouble()};
    return t.isStorable() ? std::optional<Timestamp>(t) : std::nullopt;
}
inline std::optional<QByteArray> toBytes(std::string_view base64) {
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(base64.data(), qsizetype(base64.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

inline Got take(json::value &v, QString &out, NoBounds) {
    if (json::type(v) != json::Type::String)
        return other(v);
    out = json::string(v);
    return Got::Value;
}
inline Got take(json::value &v, QUuid &out, NoBounds) {
    if (json::type(v) != json::Type::String)
        return other(v);
    const std::string_view text = json::utf8(v);
    const std::optional<QUuid> id = parseUuid(QLatin1StringView(text.data(), qsizetype(text.size())));
    if (!id)
        return Got::Bad;
    out = *id;
    return Got::Value;
}
inline Got take(json::value &v, bool &out, NoBounds) {
    if (json::type(v) != json::Type::Bool)
        return other(v);
    out = json::boolean(v);
    return Got::Value;
}
inline Got take(json::value &v, Timestamp &out, NoBounds) {
    if (json::type(v) != json::Type::Number)
        return other(v);
    const std::optional<Timestamp> t = toDate(json::number(v));
    if (!t)
        return Got::Bad;
    out = *t;
    return Got::Value;
}
inline Got take(json::value &v, QByteArray &out, NoBounds) {
    if (json::type(v) != json::Type::String)
        return other(v);
    std::optional<QByteArray> bytes = toBytes(json::utf8(v));
    if (!bytes)
        return Got::Bad;
    out = std::move(*bytes);
    return Got::Value;
}
template <typename T>
Got take(json::value &v, T &out, Bounds<T> bounds) {
    if (json::type(v) != json::Type::Number)
        return other(v);
    const json::Number n = json::number(v);
    if constexpr (std::is_same_v<T, double>) {
        out = n.toDouble();
    } else {
        const std::optional<qint64> i = toInteger(n);
        if (!i)
            return Got::Bad;
        out = *i;
    }
    return out < bounds.min || out > bounds.max ? Got::Bad : Got::Value;
}
template <typename T>
Got take(json::value &v, QList<T> &out, NoBounds) {
    if (json::type(v) != json::Type::Array)
        return other(v);
    QList<T> list;
    bool bad = false;
    for (auto element : json::must(v.get_array())) {
        json::value item = json::must(std::move(element));
        if (bad) {
            json::skip(item);
            continue;
        }
        JsonValue wrapped(item);
        if (std::optional<T> record = T::fromJson(wrapped))
            list.append(std::move(*record));
        else
            bad = true;
    }
    if (bad)
        return Got::Bad;
    // A document's lists are read whole and kept: the room left from growing them one
    // element at a time would stay unused.
    list.squeeze();
    out = std::move(list);
    return Got::Value;
}
// A nested record.
template <typename T>
    requires requires(JsonValue &value) { T::fromJson(value); }
Got take(json::value &v, T &out, NoBounds) {
    if (json::type(v) == json::Type::Null)
        return other(v);
    JsonValue wrapped(v);
    std::optional<T> record = T::fromJson(wrapped);
    if (!record)
        return Got::Bad;
    out = std::move(*record);
    return Got::Value;
}
template <typename T, typename B>
Got take(json::value &v, std::optional<T> &out, B bounds) {
    T value{};
    const Got got = take(v, value, bounds);
    if (got == Got::Value)
        out = std::move(value);
    return got;
}

template <typename Record, typename Member>
Got takeOne(json::value &v, Record &rec, const Field<Record, Member> &fd) {
    return take(v, rec.*fd.member, fd.bounds);
}
template <typename Record, typename Enum>
Got takeOne(json::value &v, Record &rec, const TextField<Record, Enum> &fd) {
    QString text;
    const Got got = take(v, text, NoBounds{});
    if (got != Got::Value)
        return got;
    const std::optional<Enum> value = fd.fromText(text);
    if (!value)
        return Got::Bad;
    rec.*fd.member = *value;
    return Got::Value;
}

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether the field's last value stands: a required field needs a value; an optional one
// may be missing or null (and is then absent).
template <typename Record, typename Member>
bool settle(Record &rec, const Field<Record, Member> &fd, Got got) {
    if constexpr (IsOptional<Member>::value) {
        if (got == Got::Missing || got == Got::Null)
            (rec.*fd.member).reset();
        return got != Got::Bad;
    } else {
        return got == Got::Value;
    }
}
template <typename Record, typename Enum>
bool settle(Record &, const TextField<Record, Enum> &, Got got) {
    return got == Got::Value;
}

template <typename Record, typename Tuple, std::size_t... I>
bool takeMember(std::string_view key, json::value &v, Record &rec, const Tuple &list, Got *got,
                std::index_sequence<I...>) {
    return ((json::keyIs(key, std::get<I>(list).key) && (got[I] = takeOne(v, rec, std::get<I>(list)), true)) || ...);
}
template <typename Record, typename Tuple, std::size_t... I>
bool settleAll(Record &rec, const Tuple &list, const Got *got, std::index_sequence<I...>) {
    return (settle(rec, std::get<I>(list), got[I]) & ...);
}

// Each member of the object: `take(key, value)` reads it, or gives false for a member it does
// not know (which is then checked and passed over).
template <typename Take>
void forEachMember(json::object &object, Take &&take) {
    for (auto member : object) {
        json::field f = json::must(std::move(member));
        const std::string_view key = json::key(f);
        json::value v = f.value();
        if (!take(key, v))
            json::skip(v);
    }
}

// A map from text keys to values read by `read(value, T &) -> Got` from an object; false
// when any value is bad. A key named twice counts with its last value.
template <typename T, typename Read>
bool readMap(json::object &object, QMap<QString, T> &out, Read &&read) {
    QMap<QString, T> map;
    QSet<QString> bad;
    forEachMember(object, [&](std::string_view key, json::value &item) {
        const QString name = json::toString(key);
        T value{};
        if (read(item, value) == Got::Value) {
            map.insert(name, std::move(value));
            bad.remove(name);
        } else {
            map.remove(name);
            bad.insert(name);
        }
        return true;
    });
    if (!bad.isEmpty())
        return false;
    out = std::move(map);
    return true;
}
template <typename T, typename Read>
Got takeMap(json::value &v, QMap<QString, T> &out, Read &&read) {
    if (json::type(v) != json::Type::Object)
        return other(v);
    json::object object = json::must(v.get_object());
    return readMap(object, out, read) ? Got::Value : Got::Bad;
}

// A record read by its own fromJson.
template <typename T>
Got takeRecord(json::value &v, T &out) {
    JsonValue wrapped(v);
    std::optional<T> record = T::fromJson(wrapped);
    if (!record)
        return Got::Bad;
    out = std::move(*record);
    return Got::Value;
}

// Writing.
inline void write(JsonWriter &w, const QUuid &v) { w.uuid(v); }
inline void write(JsonWriter &w, const QString &v) { w.string(v); }
inline void write(JsonWriter &w, double v) { w.number(v); }
inline void write(JsonWriter &w, qint64 v) { w.integer(v); }
inline void write(JsonWriter &w, bool v) { w.boolean(v); }
inline void write(JsonWriter &w, Timestamp v) { w.date(v); }
inline void write(JsonWriter &w, const QByteArray &v) { w.base64(v); }
template <typename T>
    requires requires(const T &record, JsonWriter &writer) { record.write(writer); }
void write(JsonWriter &w, const T &record) {
    record.write(w);
}
template <typename T>
void write(JsonWriter &w, const QList<T> &items) {
    w.beginArray();
    for (const T &item : items)
        item.write(w);
    w.endArray();
}

template <typename Record, typename Member>
void writeOne(JsonWriter &w, const Record &r, const Field<Record, Member> &fd) {
    const Member &value = r.*fd.member;
    if constexpr (IsOptional<Member>::value) {
        if (!value)
            return;
        w.key(fd.key);
        write(w, *value);
    } else {
        w.key(fd.key);
        write(w, value);
    }
}
template <typename Record, typename Enum>
void writeOne(JsonWriter &w, const Record &r, const TextField<Record, Enum> &fd) {
    w.key(fd.key);
    w.string(fd.toText(r.*fd.member));
}

}  // namespace fields

// A record from an object, by its field list; absent when any field fails.
template <typename Record, typename... Fields>
std::optional<Record> readRecord(json::object &object, const std::tuple<Fields...> &list) {
    Record rec;
    fields::Got got[sizeof...(Fields)] = {};
    const auto index = std::index_sequence_for<Fields...>{};
    fields::forEachMember(object, [&](std::string_view key, json::value &member) {
        return fields::takeMember(key, member, rec, list, got, index);
    });
    if (!fields::settleAll(rec, list, got, index))
        return std::nullopt;
    return rec;
}

// A record from the object at the value; absent also when the value is no object (it is then
// checked and passed over).
template <typename Record, typename... Fields>
std::optional<Record> readRecord(JsonValue &value, const std::tuple<Fields...> &list) {
    json::value &v = value.value;
    if (json::type(v) != json::Type::Object) {
        json::skip(v);
        return std::nullopt;
    }
    json::object object = json::must(v.get_object());
    return readRecord<Record>(object, list);
}

// A document that is one record of type T.
template <typename T>
std::optional<T> decodeRecord(const QByteArray &bytes) {
    std::optional<T> out;
    readJsonValue(bytes, [&out](JsonValue &value) {
        out = T::fromJson(value);
        return out.has_value();
    });
    return out;
}

// The record as one JSON object, its members in the order of the list.
template <typename Record, typename... Fields>
void writeRecord(JsonWriter &w, const Record &r, const std::tuple<Fields...> &list) {
    w.beginObject();
    std::apply([&](const auto &...fd) { (fields::writeOne(w, r, fd), ...); }, list);
    w.endObject();
}

}  // namespace platform
