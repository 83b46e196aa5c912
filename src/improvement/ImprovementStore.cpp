#include "improvement/ImprovementStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace improvement {

using platform::JsonFields;
using platform::JsonWriter;

namespace {

inline QLatin1String k(const char *s) { return QLatin1String(s); }

std::optional<DoneMarks> readMarks(const QJsonObject &object) {
    DoneMarks done;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const std::optional<platform::Timestamp> at = JsonFields::toDate(it.value());
        if (!at)
            return std::nullopt;
        done.insert(it.key(), *at);
    }
    return done;
}

void writeMarks(JsonWriter &w, const DoneMarks &done) {
    w.beginObject();
    for (auto it = done.constBegin(); it != done.constEnd(); ++it) {
        w.key(it.key());
        w.date(*it);
    }
    w.endObject();
}

std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

}  // namespace

// --- ChatMessage -------------------------------------------------------------------------

std::optional<ChatMessage> ChatMessage::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    ChatMessage m;
    m.id = f.uuid(k("id"));
    m.role = f.string(k("role"));
    m.text = f.string(k("text"));
    m.raw = f.optionalBase64(k("raw"));
    m.date = f.date(k("date"));
    if (!f.ok())
        return std::nullopt;
    return m;
}

void ChatMessage::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("role"));
    w.string(role);
    w.key(k("text"));
    w.string(text);
    if (raw) {
        w.key(k("raw"));
        w.base64(*raw);
    }
    w.key(k("date"));
    w.date(date);
    w.endObject();
}

// --- ImprovementData ---------------------------------------------------------------------

std::optional<ImprovementData> ImprovementData::decode(const QByteArray &bytes) {
    const std::optional<QJsonObject> object = parseObject(bytes);
    if (!object)
        return std::nullopt;
    JsonFields f(*object);
    ImprovementData d;
    if (f.has(k("done"))) {
        const QJsonObject marks = f.subobject(k("done"));
        std::optional<DoneMarks> done = f.ok() ? readMarks(marks) : std::nullopt;
        if (!done)
            return std::nullopt;
        d.done = std::move(*done);
    }
    if (f.has(k("chat"))) {
        const QJsonArray array = f.array(k("chat"));
        std::optional<QList<ChatMessage>> chat =
            f.ok() ? platform::decodeList<ChatMessage>(array, [](const QJsonValue &v) { return ChatMessage::fromJson(v); })
                   : std::nullopt;
        if (!chat)
            return std::nullopt;
        d.chat = std::move(*chat);
    }
    d.chatSystem = f.optionalString(k("chatSystem"));
    if (!f.ok())
        return std::nullopt;
    return d;
}

std::optional<QByteArray> ImprovementData::encode() const {
    JsonWriter w;
    w.beginObject();
    w.key(k("done"));
    writeMarks(w, done);
    w.key(k("chat"));
    w.beginArray();
    for (const ChatMessage &m : chat)
        m.write(w);
    w.endArray();
    if (chatSystem) {
        w.key(k("chatSystem"));
        w.string(*chatSystem);
    }
    w.endObject();
    return w.ok() ? std::optional<QByteArray>(w.bytes()) : std::nullopt;
}

std::optional<DoneMarks> decodeDoneMarks(const QByteArray &bytes) {
    const std::optional<QJsonObject> object = parseObject(bytes);
    return object ? readMarks(*object) : std::nullopt;
}

std::optional<QByteArray> encodeDoneMarks(const DoneMarks &done) {
    JsonWriter w;
    writeMarks(w, done);
    return w.ok() ? std::optional<QByteArray>(w.bytes()) : std::nullopt;
}

// --- ImprovementStore --------------------------------------------------------------------

ImprovementStore::ImprovementStore(const QString &userID, QObject *parent)
    : QObject(parent), m_backupName(QStringLiteral("improvement.done.") + userID),
      m_file(userID, QStringLiteral("improvement.json"), QStringLiteral("improvement.done.")) {
    const auto fromMirror = [](const QByteArray &bytes) -> std::optional<ImprovementData> {
        std::optional<DoneMarks> done = decodeDoneMarks(bytes);
        if (!done)
            return std::nullopt;
        ImprovementData d;
        d.done = std::move(*done);
        return d;
    };
    if (std::optional<ImprovementData> loaded = m_file.load<ImprovementData>(ImprovementData::decode, fromMirror))
        m_data = std::move(*loaded);
}

void ImprovementStore::toggleDone(const QString &skillID) {
    if (!m_data.done.remove(skillID))
        m_data.done.insert(skillID, platform::Timestamp::now());
    emit dataChanged();
    save();
}

int ImprovementStore::doneCount(const QStringList &skillIDs) const {
    int n = 0;
    for (const QString &id : skillIDs)
        n += isDone(id) ? 1 : 0;
    return n;
}

void ImprovementStore::save() {
    // The file and the keychain copy are written independently; a failed file write is told
    // once by the file itself.
    if (const std::optional<QByteArray> bytes = m_data.encode())
        m_file.write(*bytes);
    else
        m_file.reportUnsaved(QStringLiteral("The skill progress holds a value that can't be stored"));
    if (const std::optional<QByteArray> marks = encodeDoneMarks(m_data.done))
        m_file.mirror(*marks);
}

}  // namespace improvement
