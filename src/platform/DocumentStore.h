#pragma once
// What the per-user document stores (problems, food log, gym, improvement) have in common:
// the time format of their documents, strict field reading, a compact JSON writer that
// refuses numbers JSON cannot hold, and the file + keychain-copy persistence.
//
// Documents keep times as seconds since 2001-01-01 00:00:00 UTC in a double. Timestamp keeps
// that double as read, so a document read and written back is unchanged to the last bit.
#include "platform/JsonReader.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

struct Timestamp {
    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double referenceOffset = 978307200.0;

    double seconds = 0;  // since 2001-01-01 00:00:00 UTC

    // A stored time further than about 100,000 years from 2001 is no time anything recorded:
    // such a record counts as damaged (and the conversions below stay defined).
    static constexpr double maxStoredSeconds = 3.2e12;
    bool isStorable() const { return seconds >= -maxStoredSeconds && seconds <= maxStoredSeconds; }

    static Timestamp fromDateTime(const QDateTime &t);
    static Timestamp now();  // platform::Clock
    QDateTime toDateTime() const;  // UTC, millisecond precision
    // The same instant, as milliseconds since the Unix epoch; held within the stored range.
    qint64 toMSecsSinceEpoch() const;

    friend bool operator==(const Timestamp &, const Timestamp &) = default;
    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
    friend size_t qHash(Timestamp t, size_t seed = 0) noexcept { return ::qHash(t.seconds, seed); }
};

// Upper-case hyphenated form, 36 characters.
QString uuidText(const QUuid &id);
// Exactly 36 characters in 8-4-4-4-12 form, either letter case; absent otherwise.
std::optional<QUuid> parseUuid(const QString &text);
std::optional<QUuid> parseUuid(QLatin1StringView text);

// Reads the members of one JSON object of Qt's parse tree with the documents' strict rules: a required member
// must be present with a value of the right type; an optional one may be missing or null.
// The first failure marks the reader failed (every later read returns a default); the
// record checks ok() at the end.
class JsonFields {
public:
    explicit JsonFields(const QJsonValue &value);
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    const QJsonObject &object() const { return m_object; }

    QString string(QLatin1String key);
    qint64 integer(QLatin1String key);  // a number without fraction
    double number(QLatin1String key);
    QByteArray base64(QLatin1String key);
    bool boolean(QLatin1String key);
    QUuid uuid(QLatin1String key);
    Timestamp date(QLatin1String key);  // within the stored range
    QJsonArray array(QLatin1String key);
    QJsonObject subobject(QLatin1String key);

    std::optional<QString> optionalString(QLatin1String key);
    std::optional<double> optionalNumber(QLatin1String key);
    std::optional<bool> optionalBoolean(QLatin1String key);
    std::optional<Timestamp> optionalDate(QLatin1String key);
    std::optional<QByteArray> optionalBase64(QLatin1String key);
    // Present and not null (then read it with the required form).
    bool has(QLatin1String key) const;

    // Value readers for array elements and map members.
    static std::optional<qint64> toInteger(const QJsonValue &v);
    static std::optional<Timestamp> toDate(const QJsonValue &v);
    static std::optional<QByteArray> toBytes(const QString &base64);

private:
    QJsonValue take(QLatin1String key, bool (QJsonValue::*is)() const);
    QJsonObject m_object;
    bool m_ok = true;
};

// The bytes as one JSON object; absent when they are not JSON or not an object.
std::optional<QJsonObject> parseObject(const QByteArray &bytes);

// Decodes each element of a JSON array with `decode`; absent when any element fails.
template <typename T, typename Decode>
std::optional<QList<T>> decodeList(const QJsonArray &array, Decode decode) {
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array) {
        std::optional<T> item = decode(v);
        if (!item)
            return std::nullopt;
        out.append(std::move(*item));
    }
    return out;
}

// A compact JSON writer. Non-finite numbers have no JSON form: writing one marks the writer
// failed (the whole document must then not be written).
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QLatin1String name);
    void key(const QString &name);

    void string(const QString &text);
    void number(double value);
    void integer(qint64 value);
    void boolean(bool value);
    void uuid(const QUuid &id);  // upper-case, as uuidText()
    void date(Timestamp t);  // a time outside the stored range fails the writer
    void base64(const QByteArray &bytes);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QByteArray bytes() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    void separator();
    std::string m_out;
    std::vector<char> m_first;  // per open container: nothing written in it yet
    bool m_afterKey = false;
    QString m_error;
};

// The fields of a record, listed once: each names its JSON key, the member it fills and, for
// numbers, the range a stored value must lie in. readRecord and writeRecord go through the
// same list, so reading and writing cannot drift apart. Members by type: QUuid, QString,
// double, qint64, bool, Timestamp, QByteArray (Base64), a QList of records (an array), and
// std::optional of these (missing or null when absent; not written when absent).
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

inline void read(JsonFields &f, QLatin1String key, QUuid &v, NoBounds) { v = f.uuid(key); }
inline void read(JsonFields &f, QLatin1String key, QString &v, NoBounds) { v = f.string(key); }
inline void read(JsonFields &f, QLatin1String key, bool &v, NoBounds) { v = f.boolean(key); }
inline void read(JsonFields &f, QLatin1String key, Timestamp &v, NoBounds) { v = f.date(key); }
inline void read(JsonFields &f, QLatin1String key, QByteArray &v, NoBounds) { v = f.base64(key); }
template <typename T>
void read(JsonFields &f, QLatin1String key, T &v, Bounds<T> bounds) {
    if constexpr (std::is_same_v<T, double>)
        v = f.number(key);
    else
        v = f.integer(key);
    if (v < bounds.min || v > bounds.max)
        f.fail();
}
template <typename T>
void read(JsonFields &f, QLatin1String key, QList<T> &v, NoBounds) {
    const QJsonArray array = f.array(key);
    if (!f.ok())
        return;
    std::optional<QList<T>> list = decodeList<T>(array, [](const QJsonValue &item) { return T::fromJson(item); });
    if (list)
        v = std::move(*list);
    else
        f.fail();
}
// A nested record.
template <typename T>
    requires requires(const QJsonValue &json) { T::fromJson(json); }
void read(JsonFields &f, QLatin1String key, T &v, NoBounds) {
    const QJsonObject object = f.subobject(key);
    if (!f.ok())
        return;
    if (std::optional<T> record = T::fromJson(object))
        v = std::move(*record);
    else
        f.fail();
}
template <typename T, typename B>
void read(JsonFields &f, QLatin1String key, std::optional<T> &v, B bounds) {
    v.reset();
    if (!f.ok() || !f.has(key))
        return;
    T value{};
    read(f, key, value, bounds);
    v = std::move(value);
}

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

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Record, typename Member>
void readOne(JsonFields &f, Record &r, const Field<Record, Member> &fd) {
    read(f, fd.key, r.*fd.member, fd.bounds);
}
template <typename Record, typename Enum>
void readOne(JsonFields &f, Record &r, const TextField<Record, Enum> &fd) {
    const std::optional<Enum> value = fd.fromText(f.string(fd.key));
    if (value)
        r.*fd.member = *value;
    else
        f.fail();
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

// A member that a document may leave out: missing or null keeps what `value` holds.
template <typename T>
void readIfPresent(JsonFields &f, QLatin1String key, T &value) {
    if (f.ok() && f.has(key))
        fields::read(f, key, value, NoBounds{});
}

// A record from a JSON object by its field list; absent when any field fails.
template <typename Record, typename... Fields>
std::optional<Record> readRecord(const QJsonValue &value, const std::tuple<Fields...> &list) {
    JsonFields f(value);
    Record r;
    std::apply([&](const auto &...fd) { (fields::readOne(f, r, fd), ...); }, list);
    if (!f.ok())
        return std::nullopt;
    return r;
}

// Reading straight from the text (JsonReader), with the same field lists and the same rules
// as from Qt's parse tree. A member named twice counts with its last value (as in Qt's tree),
// so a member's value is judged when its object ends, not when it is read.
namespace fields {

// What a member's last value gave.
enum class Got : quint8 { Missing, Null, Value, Bad };

// Skips a value of the wrong type: null, or any other.
inline Got other(JsonReader &r) {
    const bool null = r.peek() == JsonReader::Type::Null;
    r.skip();
    return null ? Got::Null : Got::Bad;
}

inline Got take(JsonReader &r, QString &v, NoBounds) {
    JsonReader::Text text;
    if (r.peek() != JsonReader::Type::String)
        return other(r);
    if (!r.readText(text))
        return Got::Bad;
    v = JsonReader::toString(text);
    return Got::Value;
}
inline Got take(JsonReader &r, QUuid &v, NoBounds) {
    JsonReader::Text text;
    if (r.peek() != JsonReader::Type::String)
        return other(r);
    if (!r.readText(text))
        return Got::Bad;
    // Only ASCII can be a UUID; the escaped form is read as its text.
    const std::optional<QUuid> id = text.escaped ? parseUuid(JsonReader::toString(text))
        : text.ascii                             ? parseUuid(QLatin1StringView(text.begin, text.end))
                                                 : std::nullopt;
    if (!id)
        return Got::Bad;
    v = *id;
    return Got::Value;
}
inline Got take(JsonReader &r, bool &v, NoBounds) {
    if (r.peek() != JsonReader::Type::Bool)
        return other(r);
    return r.readBool(v) ? Got::Value : Got::Bad;
}
inline Got take(JsonReader &r, Timestamp &v, NoBounds) {
    JsonReader::Number n;
    if (r.peek() != JsonReader::Type::Number)
        return other(r);
    if (!r.readNumber(n))
        return Got::Bad;
    const std::optional<Timestamp> t = JsonFields::toDate(n.toJsonValue());
    if (!t)
        return Got::Bad;
    v = *t;
    return Got::Value;
}
inline Got take(JsonReader &r, QByteArray &v, NoBounds) {
    QString text;
    if (const Got got = take(r, text, NoBounds{}); got != Got::Value)
        return got;
    std::optional<QByteArray> bytes = JsonFields::toBytes(text);
    if (!bytes)
        return Got::Bad;
    v = std::move(*bytes);
    return Got::Value;
}
template <typename T>
Got take(JsonReader &r, T &v, Bounds<T> bounds) {
    JsonReader::Number n;
    if (r.peek() != JsonReader::Type::Number)
        return other(r);
    if (!r.readNumber(n))
        return Got::Bad;
    if constexpr (std::is_same_v<T, double>) {
        v = n.toDouble();
    } else {
        const std::optional<qint64> i = JsonFields::toInteger(n.toJsonValue());
        if (!i)
            return Got::Bad;
        v = *i;
    }
    return v < bounds.min || v > bounds.max ? Got::Bad : Got::Value;
}
template <typename T>
Got take(JsonReader &r, QList<T> &v, NoBounds) {
    if (r.peek() != JsonReader::Type::Array)
        return other(r);
    QList<T> list;
    bool bad = false;
    r.enterArray();
    while (r.nextElement()) {
        if (bad) {
            r.skip();
            continue;
        }
        if (std::optional<T> item = T::fromJson(r))
            list.append(std::move(*item));
        else
            bad = true;
    }
    if (bad || !r.ok())
        return Got::Bad;
    // A document's lists are read whole and kept: the room left from growing them one
    // element at a time would stay unused.
    list.squeeze();
    v = std::move(list);
    return Got::Value;
}
// A nested record.
template <typename T>
    requires requires(JsonReader &reader) { T::fromJson(reader); }
Got take(JsonReader &r, T &v, NoBounds) {
    if (r.peek() == JsonReader::Type::Null)
        return other(r);
    std::optional<T> record = T::fromJson(r);
    if (!record)
        return Got::Bad;
    v = std::move(*record);
    return Got::Value;
}
template <typename T, typename B>
Got take(JsonReader &r, std::optional<T> &v, B bounds) {
    T value{};
    const Got got = take(r, value, bounds);
    if (got == Got::Value)
        v = std::move(value);
    return got;
}

template <typename Record, typename Member>
Got takeOne(JsonReader &r, Record &rec, const Field<Record, Member> &fd) {
    return take(r, rec.*fd.member, fd.bounds);
}
template <typename Record, typename Enum>
Got takeOne(JsonReader &r, Record &rec, const TextField<Record, Enum> &fd) {
    QString text;
    const Got got = take(r, text, NoBounds{});
    if (got != Got::Value)
        return got;
    const std::optional<Enum> value = fd.fromText(text);
    if (!value)
        return Got::Bad;
    rec.*fd.member = *value;
    return Got::Value;
}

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
bool takeMember(JsonReader &r, Record &rec, const Tuple &list, Got *got, std::index_sequence<I...>) {
    return ((r.keyIs(std::get<I>(list).key) && (got[I] = takeOne(r, rec, std::get<I>(list)), true)) || ...);
}
template <typename Record, typename Tuple, std::size_t... I>
bool settleAll(Record &rec, const Tuple &list, const Got *got, std::index_sequence<I...>) {
    return (settle(rec, std::get<I>(list), got[I]) & ...);
}

}  // namespace fields

// A record from the object at the reader's cursor, by its field list; absent when any field
// fails or the value is no object (it is then skipped).
template <typename Record, typename... Fields>
std::optional<Record> readRecord(JsonReader &r, const std::tuple<Fields...> &list) {
    if (r.peek() != JsonReader::Type::Object) {
        r.skip();
        return std::nullopt;
    }
    Record rec;
    fields::Got got[sizeof...(Fields)] = {};
    const auto index = std::index_sequence_for<Fields...>{};
    r.enterObject();
    while (r.nextMember()) {
        if (!fields::takeMember(r, rec, list, got, index))
            r.skip();
    }
    if (!r.ok() || !fields::settleAll(rec, list, got, index))
        return std::nullopt;
    return rec;
}

// The record as one JSON object, its members in the order of the list.
template <typename Record, typename... Fields>
void writeRecord(JsonWriter &w, const Record &r, const std::tuple<Fields...> &list) {
    w.beginObject();
    std::apply([&](const auto &...fd) { (fields::writeOne(w, r, fd), ...); }, list);
    w.endObject();
}

// One JSON document of a per-user store: <user folder>/<fileName>, with a copy of (some of)
// its bytes in the keychain account "backup." + mirrorWord + the user id unchanged.
class DocumentFile {
public:
    DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord);

    QString folder() const { return m_folder; }      // empty when the id cannot name a folder
    QString filePath() const { return m_filePath; }  // empty likewise
    QString mirrorAccount() const { return m_mirrorAccount; }

    // The read order of every store: the file; when it is missing or cannot be read, or when
    // it was read but does not decode, the keychain copy (decoded with decodeMirror). A file
    // that does not decode is first moved aside, so that the next save cannot destroy what it
    // held; a file that cannot be read is never written over while this store lives (nor is
    // its keychain copy), and the user is told. Leftovers of saves cut short are removed.
    // Absent when nothing decodes; the store then starts from its defaults.
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror) {
        removeStaleTemporaries();
        if (std::optional<QByteArray> bytes = readFileForLoad()) {
            if (std::optional<T> doc = decodeFile(*bytes))
                return doc;
            setAside();
        }
        std::optional<T> doc;
        if (std::optional<QByteArray> copy = readMirror())
            doc = decodeMirror(*copy);
        reportLoadProblem(doc.has_value());
        return doc;
    }

    // Removes the temporary files of saves that a kill cut short.
    void removeStaleTemporaries() const;
    std::optional<QByteArray> readFile() const;
    std::optional<QByteArray> readMirror() const;
    // Atomic write; false with a description in *error when it failed (old file untouched).
    // A failure is told to the user once (StoreProblems) until a write works again. Refused
    // while a damaged file could not be moved aside: writing would destroy it.
    // While the file could not be read at the last load, nothing is written until nothing at
    // all stands in its place any more.
    bool write(const QByteArray &bytes, QString *error = nullptr);
    // For a store whose document could not even be encoded: told like a failed write.
    void reportUnsaved(const QString &reason) const;
    // Queues the keychain copy; never waits for the keyring. Not while the file could not be
    // read: the copy may be all that is left of what it holds.
    void mirror(const QByteArray &bytes) const;
    // Path the damaged file was moved to at the last load, or empty.
    QString setAsidePath() const { return m_setAsidePath; }
    // The file was there at the last load but could not be read: nothing is saved.
    bool unreadable() const { return !m_unreadableReason.isEmpty(); }

private:
    std::optional<QByteArray> readFileForLoad();
    bool unreadableGone();
    void setAside();
    void reportLoadProblem(bool fromCopy) const;
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_keptInPlace = false;  // ... and could not be moved aside
    QString m_unreadableReason;  // the file could not be read at the last load: why
    QString m_folder;
    QString m_filePath;
    QString m_mirrorAccount;
    QString m_setAsidePath;
};

// Wall-clock date helpers the stores key their data by (current calendar and zone).
namespace StoreDates {
// "%04d-%02d-%02d" of the calendar day of t.
QString dayKey(const QDateTime &t);
// t moved by `days` calendar days keeping its wall time (a skipped wall time moves forward);
// t itself when the calendar cannot give it.
QDateTime addDaysKeepingTime(const QDateTime &t, qint64 days);
}  // namespace StoreDates

}  // namespace platform
