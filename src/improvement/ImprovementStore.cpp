/*
 * Loads, changes and saves one user's improvement document, along with a smaller copy that holds
 * only the done marks. The constructor takes whatever m_file can load, decoding either the
 * document or the marks copy. Later changes come from toggleDone() or from a copy or file that
 * turns up afterwards, which mergeCopy() folds into m_data. Each of these paths updates m_data
 * first, then emits dataChanged(), then calls save(), which writes both forms.
 */
#include "improvement/ImprovementStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include "platform/data/RecordFields.h"

namespace improvement {

using platform::field;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

// One table serves both reading and writing, so a field added here reaches fromJson() and write()
// together. The strings are the keys in saved documents; renaming one would leave the values
// stored under the old key unread.
constexpr auto chatMessageFields =
    std::tuple(field("id"_L1, &ChatMessage::id), field("role"_L1, &ChatMessage::role), field("text"_L1, &ChatMessage::text),
               field("raw"_L1, &ChatMessage::raw), field("date"_L1, &ChatMessage::date));

namespace json = platform::json;
using platform::fields::Got;

// Gives the map readers the two-argument form they call for each entry. The document and the marks
// copy both use it, so their dates are read alike.
Got takeDate(json::value &v, platform::Timestamp &out) {
    return platform::fields::take(v, out, platform::NoBounds{});
}

// Writes the object for both the document's "done" key and the whole marks copy, which keeps the
// two in one format. QMap iterates in key order, so equal marks are written in the same order.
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

std::optional<ChatMessage> ChatMessage::fromJson(platform::JsonValue &value) {
    return platform::readRecord<ChatMessage>(value, chatMessageFields);
}

void ChatMessage::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, chatMessageFields);
}

// --- ImprovementData ---------------------------------------------------------------------

std::optional<ImprovementData> ImprovementData::decode(const QByteArray &bytes) {
    ImprovementData d;
    // Value-initialised, so a key that does not occur leaves a defined result for the checks
    // below.
    Got done{}, chat{}, chatSystem{};
    const bool read = platform::readJsonObject(bytes, [&](json::object &object) {
        platform::fields::forEachMember(object, [&](std::string_view key, json::value &v) {
            if (json::keyIs(key, "done"_L1))
                done = platform::fields::takeMap(v, d.done, takeDate);
            else if (json::keyIs(key, "chat"_L1))
                chat = platform::fields::take(v, d.chat, platform::NoBounds{});
            else if (json::keyIs(key, "chatSystem"_L1))
                chatSystem = platform::fields::take(v, d.chatSystem, platform::NoBounds{});
            else
                return false;
            return true;
        });
        return true;
    });
    // Each may be missing or null.
    if (!read || done == Got::Bad || chat == Got::Bad || chatSystem == Got::Bad)
        return std::nullopt;
    // Only Got::Value keeps what was read. A missing or null key ends as an empty map, an empty
    // list or no system text, whatever the attempt left in the member.
    if (done != Got::Value)
        d.done.clear();
    if (chat != Got::Value)
        d.chat.clear();
    if (chatSystem != Got::Value)
        d.chatSystem.reset();
    return d;
}

std::optional<QByteArray> ImprovementData::encode() const {
    JsonWriter w;
    w.beginObject();
    w.key("done"_L1);
    writeMarks(w, done);
    w.key("chat"_L1);
    platform::fields::write(w, chat);
    // The key is left out when there is no text, and decode() turns its absence back into no text.
    // An empty but present string is still written, so the two cases stay distinct.
    if (chatSystem) {
        w.key("chatSystem"_L1);
        w.string(*chatSystem);
    }
    w.endObject();
    return w.ok() ? std::optional<QByteArray>(w.bytes()) : std::nullopt;
}

// Here the top-level object is itself the map, not a member named "done". Failure gives nullopt,
// not an empty map, so the caller can tell an unreadable copy from one without marks.
std::optional<DoneMarks> decodeDoneMarks(const QByteArray &bytes) {
    DoneMarks done;
    if (!platform::readJsonObject(bytes, [&done](json::object &object) {
            return platform::fields::readMap(object, done, takeDate);
        }))
        return std::nullopt;
    return done;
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
    // Wraps the marks in a full document, leaving chat and system text at their empty defaults,
    // and passes a failed decode on as nullopt.
    const auto fromMirror = [](const QByteArray &bytes) -> std::optional<ImprovementData> {
        std::optional<DoneMarks> done = decodeDoneMarks(bytes);
        if (!done)
            return std::nullopt;
        ImprovementData d;
        d.done = std::move(*done);
        return d;
    };
    // The keychain copy holds the done marks alone: say what comes back and what stays behind.
    m_file.setCopyRecoveryText(QStringLiteral("Your done marks are back from the backup copy; the chat is not in "
                                              "the backup copy, so it starts empty."));
    // A copy the keyring answers for late joins what was marked meanwhile (a mark set
    // meanwhile keeps its date).
    const auto lateCopy = [this](std::optional<ImprovementData> &&copy) {
        if (copy)
            mergeCopy(m_data, *copy, m_file.copy().mergeNote());
        // Runs even when no copy came, so the current marks are saved in either case.
        emit dataChanged();
        save();
    };
    // The file, readable again, joins what was marked while it was not (a mark taken away
    // meanwhile stays away).
    const auto fileBack = [this](ImprovementData &&file, const QJsonObject &meanwhile) {
        // Uses the note handed in with the file, where the late copy above uses the one kept by
        // m_file.copy().
        mergeCopy(m_data, file, meanwhile);
        emit dataChanged();
        save();
    };
    // Without a result, m_data stays the empty document it was constructed as. No dataChanged() is
    // needed, since nothing can be connected yet.
    if (std::optional<ImprovementData> loaded =
            m_file.load<ImprovementData>(ImprovementData::decode, fromMirror, {this, lateCopy, fileBack}))
        m_data = std::move(*loaded);
}

namespace {
// Written by toggleDone() and read by mergeCopy(); both must use the same key, or removed marks
// would come back in a merge.
const QString unmarkedKey = QStringLiteral("unmarked");
}

void ImprovementStore::mergeCopy(ImprovementData &mine, const ImprovementData &copy, const QJsonObject &note) {
    const QJsonArray unmarked = note.value(unmarkedKey).toArray();
    for (auto it = copy.done.constBegin(); it != copy.done.constEnd(); ++it) {
        // Say mine has a from today, the copy has a, b and c from Monday, and the note lists c.
        // Then a keeps today's date, b is added with Monday's, and c stays out.
        if (!mine.done.contains(it.key()) && !unmarked.contains(it.key()))
            mine.done.insert(it.key(), it.value());
    }
    // The keychain's copy has no chat; a file brought together with what was kept beside it has.
    platform::DocumentFile::mergeById(mine.chat, copy.chat, [](const ChatMessage &m) { return m.id; });
    if (!mine.chatSystem)
        mine.chatSystem = copy.chatSystem;
}

void ImprovementStore::toggleDone(const QString &skillID) {
    // The removal doubles as the test: a count above zero means the skill was marked and now is
    // not, otherwise it gets a mark dated now.
    const bool unmarked = m_data.done.remove(skillID) > 0;
    if (!unmarked)
        m_data.done.insert(skillID, platform::Timestamp::now());
    // A mark taken away while the copy may still hold it stays away at a later merge.
    m_file.noteChange([&](QJsonObject &note) {
        // Rebuilds the list without this skill, then adds it back only if its mark was just
        // removed, so an id appears at most once. From [a, b], unmarking a gives [b, a]; marking
        // it again gives [b], and a merge no longer holds it back.
        QJsonArray list;
        for (const QJsonValue &id : note.value(unmarkedKey).toArray()) {
            if (id != QJsonValue(skillID))
                list.append(id);
        }
        if (unmarked)
            list.append(skillID);
        note.insert(unmarkedKey, list);
    });
    emit dataChanged();
    save();
}

// An id listed twice counts twice, so pass distinct ids for a count of skills.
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
    // The marks are encoded on their own, so a chat value that makes the document fail does not
    // stop them from being mirrored.
    if (const std::optional<QByteArray> marks = encodeDoneMarks(m_data.done))
        m_file.copy().mirror(*marks);
}

}  // namespace improvement
