#pragma once
// What the per-user document stores (problems, food log, gym, improvement) have in common:
// the time format of their documents, strict field reading, a compact JSON writer that
// refuses numbers JSON cannot hold, and the file + keychain-copy persistence.
//
// Documents keep times as seconds since 2001-01-01 00:00:00 UTC in a double. Timestamp keeps
// that double as read, so a document read and written back is unchanged to the last bit.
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
#include <string>
#include <vector>
#include <optional>

namespace platform {

struct Timestamp {
    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double referenceOffset = 978307200.0;

    double seconds = 0;  // since 2001-01-01 00:00:00 UTC

    static Timestamp fromDateTime(const QDateTime &t);
    static Timestamp now();  // platform::Clock
    QDateTime toDateTime() const;  // UTC, millisecond precision
    qint64 toMSecsSinceEpoch() const;  // the same instant, as milliseconds since the Unix epoch

    friend bool operator==(const Timestamp &, const Timestamp &) = default;
    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
    friend size_t qHash(Timestamp t, size_t seed = 0) noexcept { return ::qHash(t.seconds, seed); }
};

// Upper-case hyphenated form, 36 characters.
QString uuidText(const QUuid &id);
// Exactly 36 characters in 8-4-4-4-12 form, either letter case; absent otherwise.
std::optional<QUuid> parseUuid(const QString &text);

// Reads the members of one JSON object with the documents' strict rules: a required member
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
    bool boolean(QLatin1String key);
    QUuid uuid(QLatin1String key);
    Timestamp date(QLatin1String key);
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

private:
    QJsonValue take(QLatin1String key, bool (QJsonValue::*is)() const);
    QJsonObject m_object;
    bool m_ok = true;
};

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
    void date(Timestamp t) { number(t.seconds); }
    void base64(const QByteArray &bytes);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QByteArray bytes() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    void separator();
    std::string m_out;
    std::vector<bool> m_first;  // per open container: nothing written in it yet
    bool m_afterKey = false;
    QString m_error;
};

// One JSON document of a per-user store: <user folder>/<fileName>, with a copy of (some of)
// its bytes in the keychain account "backup." + mirrorWord + the user id unchanged.
class DocumentFile {
public:
    DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord);

    QString folder() const { return m_folder; }      // empty when the id cannot name a folder
    QString filePath() const { return m_filePath; }  // empty likewise
    QString mirrorAccount() const { return m_mirrorAccount; }

    // The read order of every store: the file; when it cannot be read, or when it was read
    // but does not decode, the keychain copy (decoded with decodeMirror). A file that does
    // not decode is first moved aside, so that the next save cannot destroy what it held.
    // Absent when nothing decodes; the store then starts from its defaults.
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror) {
        if (std::optional<QByteArray> bytes = readFile()) {
            if (std::optional<T> doc = decodeFile(*bytes))
                return doc;
            setAside();
        }
        if (std::optional<QByteArray> copy = readMirror()) {
            if (std::optional<T> doc = decodeMirror(*copy))
                return doc;
        }
        if (m_damaged)
            reportDamagedWithoutCopy();
        return std::nullopt;
    }

    std::optional<QByteArray> readFile() const;
    std::optional<QByteArray> readMirror() const;
    // Atomic write; false with a description in *error when it failed (old file untouched).
    // A failure is told to the user once (StoreProblems) until a write works again. Refused
    // while a damaged file could not be moved aside: writing would destroy it.
    bool write(const QByteArray &bytes, QString *error = nullptr) const;
    // For a store whose document could not even be encoded: told like a failed write.
    void reportUnsaved(const QString &reason) const;
    // Queues the keychain copy; never waits for the keyring.
    void mirror(const QByteArray &bytes) const;
    // Path the damaged file was moved to at the last load, or empty.
    QString setAsidePath() const { return m_setAsidePath; }

private:
    void setAside();
    void reportDamagedWithoutCopy() const;
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_keptInPlace = false;  // ... and could not be moved aside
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
