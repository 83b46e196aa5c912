#pragma once
// One user's progress on the skill tracks: which skills are marked done, and when. The
// document ("improvement.json") also carries a chat history and system text that nothing
// here reads; they are kept and written back unchanged. Only the done marks are copied to
// the keychain.
#include "platform/data/DocumentFile.h"
#include "platform/data/JsonWriter.h"
#include "platform/time/Timestamp.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace platform {
class JsonValue;  // platform/data/JsonDocument.h
}

namespace improvement {

struct ChatMessage {
    QUuid id;
    QString role;
    QString text;
    std::optional<QByteArray> raw;  // Base64 in JSON
    platform::Timestamp date;

    static std::optional<ChatMessage> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

using DoneMarks = QMap<QString, platform::Timestamp>;  // skill id -> when marked done

struct ImprovementData {
    DoneMarks done;
    QList<ChatMessage> chat;
    std::optional<QString> chatSystem;

    // Every key may be missing or null; a present key of the wrong type fails the document.
    static std::optional<ImprovementData> decode(const QByteArray &bytes);
    std::optional<QByteArray> encode() const;
    friend bool operator==(const ImprovementData &, const ImprovementData &) = default;
};

// The keychain copy: the done marks alone, as a JSON object of skill id to date.
std::optional<DoneMarks> decodeDoneMarks(const QByteArray &bytes);
std::optional<QByteArray> encodeDoneMarks(const DoneMarks &done);

class ImprovementStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the signed-in session")

public:
    // Loads the file; when it cannot be read or decoded (a damaged file is set aside), the
    // marks from the keychain copy with an empty chat; else an empty document.
    explicit ImprovementStore(const QString &userID, QObject *parent = nullptr);

    const ImprovementData &data() const { return m_data; }
    QString filePath() const { return m_file.filePath(); }
    QString backupName() const { return m_backupName; }

    Q_INVOKABLE bool isDone(const QString &skillID) const { return m_data.done.contains(skillID); }
    // Marks the skill done now, or removes its mark; then saves.
    Q_INVOKABLE void toggleDone(const QString &skillID);
    // How many of the given skills carry a mark (marks of other ids are not counted).
    int doneCount(const QStringList &skillIDs) const;

    // Brings a late keychain copy into `mine`: marks by their skill ids, a mark set meanwhile
    // keeping its date, and none that the restoring mark's `note` says was taken away since
    // the restore began. Run again on its own result, it gives the same.
    static void mergeCopy(ImprovementData &mine, const ImprovementData &copy, const QJsonObject &note);
    template <typename Skills>
    int doneCount(const Skills &skills) const {
        int n = 0;
        for (const auto &skill : skills)
            n += isDone(skill.id) ? 1 : 0;
        return n;
    }

signals:
    void dataChanged();

private:
    void save();
    QString m_backupName;
    platform::DocumentFile m_file;
    ImprovementData m_data;
};

}  // namespace improvement
