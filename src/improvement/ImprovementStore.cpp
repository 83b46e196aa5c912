#include "improvement/ImprovementStore.h"

#include <QJsonObject>

namespace improvement {

using platform::field;
using platform::JsonFields;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

constexpr auto chatMessageFields =
    std::tuple(field("id"_L1, &ChatMessage::id), field("role"_L1, &ChatMessage::role), field("text"_L1, &ChatMessage::text),
               field("raw"_L1, &ChatMessage::raw), field("date"_L1, &ChatMessage::date));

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

}  // namespace

// --- ChatMessage -------------------------------------------------------------------------

std::optional<ChatMessage> ChatMessage::fromJson(const QJsonValue &value) {
    return platform::readRecord<ChatMessage>(value, chatMessageFields);
}

void ChatMessage::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, chatMessageFields);
}

// --- ImprovementData ---------------------------------------------------------------------

std::optional<ImprovementData> ImprovementData::decode(const QByteArray &bytes) {
    const std::optional<QJsonObject> object = platform::parseObject(bytes);
    if (!object)
        return std::nullopt;
    JsonFields f(*object);
    ImprovementData d;
    if (f.has("done"_L1)) {
        const QJsonObject marks = f.subobject("done"_L1);
        std::optional<DoneMarks> done = f.ok() ? readMarks(marks) : std::nullopt;
        if (!done)
            return std::nullopt;
        d.done = std::move(*done);
    }
    platform::readIfPresent(f, "chat"_L1, d.chat);
    d.chatSystem = f.optionalString("chatSystem"_L1);
    if (!f.ok())
        return std::nullopt;
    return d;
}

std::optional<QByteArray> ImprovementData::encode() const {
    JsonWriter w;
    w.beginObject();
    w.key("done"_L1);
    writeMarks(w, done);
    w.key("chat"_L1);
    platform::fields::write(w, chat);
    if (chatSystem) {
        w.key("chatSystem"_L1);
        w.string(*chatSystem);
    }
    w.endObject();
    return w.ok() ? std::optional<QByteArray>(w.bytes()) : std::nullopt;
}

std::optional<DoneMarks> decodeDoneMarks(const QByteArray &bytes) {
    const std::optional<QJsonObject> object = platform::parseObject(bytes);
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
