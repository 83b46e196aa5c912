#pragma once
// The file persistence of the app's documents with a keychain copy: the per-user stores
// (problems, food log, gym, improvement) and the accounts table. The file's part (reading,
// setting a damaged file aside, atomic writes, what the user is told) is here; the copy's rule
// is KeychainCopy's, the mark beside the file. Each owner brings only its decoding, its merge
// and its texts.
#include "platform/data/KeychainCopy.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// One JSON document of a per-user store: <user folder>/<fileName>, with a copy of (some of)
// its bytes in the keychain account "backup." + mirrorWord + the user id unchanged.
class DocumentFile {
public:
    DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord);
    // A document outside the user folders: its file and its keychain account as given (its
    // folder is made, private, at the first write).
    struct At {
        QString filePath;
        QString mirrorAccount;
    };
    explicit DocumentFile(const At &at);
    // A store closed while still restoring has its problem told, if it was not yet.
    ~DocumentFile();
    DocumentFile(const DocumentFile &) = delete;
    DocumentFile &operator=(const DocumentFile &) = delete;

    QString folder() const { return m_folder; }      // empty when the id cannot name a folder
    QString filePath() const { return m_filePath; }  // empty likewise
    QString mirrorAccount() const { return m_copy.account(); }

    // What an owner does when something it has not seen yet joins what it holds. Each runs
    // on `context`'s thread, after load() has returned, at most once a load; both may run, in
    // either order. This is the one place where a store's merges are chosen:
    template <typename T>
    struct Joins {
        QObject *context = nullptr;
        // The keychain copy answered late (see KeychainCopy::load): bring it together with what
        // the store holds, by copy().mergeNote() (what was done since the restore began), and
        // save. Absent: the keyring holds none; save what the store holds, which becomes it.
        std::function<void(std::optional<T> &&)> copy;
        // The file is readable again, and what was saved beside it while it was not (load()
        // returned that) holds what the file does not: bring the file in by `meanwhile`, what
        // was done while the file could not be read (see noteChange()), so that nothing done
        // meanwhile is undone, and save. Without it the kept document stays beside the file.
        std::function<void(T &&file, const QJsonObject &meanwhile)> file;
    };

    // The read order of every store: the file; when it is missing or cannot be read, or when
    // it was read but does not decode (or is too large to be read), the keychain copy (decoded
    // with decodeMirror; see KeychainCopy::load for when it is read and taken). A file that
    // does not decode is first moved aside, so that the next save cannot destroy what it
    // held; a file that cannot be read is never written over while this store lives: what is
    // saved meanwhile goes beside it (keptPath()), which a later load reads in its place (and
    // brings the file in through `joins.file` once the file can be read again). Each is told
    // to the user, with what is shown instead. Leftovers of saves cut short are removed.
    // Absent when nothing decodes; the store then starts from its defaults.
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror, Joins<T> joins = {}) {
        removeStaleTemporaries();
        FileRead read = readFileForLoad();
        std::optional<T> doc;
        if (read.status == FileRead::Read)
            doc = decodeFile(read.bytes);
        if (!doc && (read.status == FileRead::Read || read.status == FileRead::TooLarge))
            setAside();
        const QByteArray fileBytes = doc ? std::exchange(read.bytes, {}) : QByteArray();
        read = {};
        if (std::optional<Kept> kept = readKept()) {
            if (std::optional<T> keptDoc = decodeFile(kept->body)) {
                switch (keptAgainst(*kept, doc.has_value(), fileBytes)) {
                case KeptIs::Newest: break;
                case KeptIs::InFile: keptDoc = std::move(doc); break;  // .kept has gone
                case KeptIs::ToJoin:
                    m_keptUnmerged = true;  // written beside the file until the file is in
                    if (joins.context && joins.file) {
                        QMetaObject::invokeMethod(
                            joins.context,
                            [this, join = joins.file, file = std::move(*doc), joined = fileHash(fileBytes),
                             life = std::weak_ptr<bool>(m_life)]() mutable {
                                if (!life.lock())
                                    return;
                                m_keptUnmerged = false;
                                m_joinedFile = joined;  // the save below writes the file (see write())
                                join(std::move(file), m_keptNote);
                            },
                            Qt::QueuedConnection);
                    }
                    break;
                }
                doc = std::move(keptDoc);
            } else {
                setKeptAside();  // never removed unread by the next save
            }
        }
        return m_copy.load(std::move(doc), m_damaged || unreadable(), decodeMirror, joins.context, std::move(joins.copy));
    }

    // Brings `copy`'s records into `mine` by their ids: a record `mine` holds stays as it is,
    // the copy's others are added, in the copy's order ahead of `mine`'s own.
    template <typename Record, typename Id>
    static void mergeById(QList<Record> &mine, QList<Record> copy, Id idOf) {
        QList<Record> merged = std::move(copy);
        for (Record &record : mine) {
            const auto same = std::find_if(merged.begin(), merged.end(), [&](const Record &r) { return idOf(r) == idOf(record); });
            if (same != merged.end())
                *same = std::move(record);
            else
                merged.append(std::move(record));
        }
        mine = std::move(merged);
    }

    // The document's keychain copy, its restoring mark and note (see KeychainCopy).
    KeychainCopy &copy() { return m_copy; }
    const KeychainCopy &copy() const { return m_copy; }
    // Notes what a merge must know of a change (an id taken away, water added, a level
    // chosen): in the restoring note while the restore is unfinished, and beside the file
    // while saves go there (see Joins::file). Owners note before they save.
    void noteChange(const std::function<void(QJsonObject &)> &edit);
    // Where what is saved while the file cannot be read is kept: beside it.
    QString keptPath() const { return m_filePath.isEmpty() ? QString() : m_filePath + QStringLiteral(".kept"); }

    // What the user is told the keychain copy brings back when the file is damaged; by
    // default the whole document.
    void setCopyRecoveryText(const QString &text) { m_copyRecoveryText = text; }
    // What the user is told when there is no copy; by default that the part starts empty.
    void setNoCopyText(const QString &text) { m_noCopyText = text; }
    // For an owner that tells a failed write itself (as an error of the step that failed):
    // the user is then not told that the change stays in the app.
    void setOwnerTellsFailedWrites(bool owner) { m_ownerTellsFailedWrites = owner; }

    // Removes the temporary files of saves that a kill cut short.
    void removeStaleTemporaries() const;
    std::optional<QByteArray> readFile() const;
    // Atomic write; false with a description in *error when it failed (old file untouched).
    // A failure is told to the user once (StoreProblems) until a write works again. Refused
    // while a damaged file could not be moved aside: writing would destroy it; and while the
    // restoring mark that must come first could not be written. While the file could not be
    // read at the last load, the bytes go beside it (keptPath()) until nothing at all stands
    // in its place any more.
    bool write(const QByteArray &bytes, QString *error = nullptr);
    // For a store whose document could not even be encoded: told like a failed write.
    void reportUnsaved(const QString &reason);
    // Path the damaged file was moved to at the last load, or empty.
    QString setAsidePath() const { return m_setAsidePath; }
    // The file was there at the last load but could not be read: nothing is saved.
    bool unreadable() const { return !m_unreadableReason.isEmpty(); }

private:
    using Meanwhile = KeychainCopy::Outcome;
    static KeychainCopy::MarkPlace markBeside(const QString &filePath);
    void init();
    FileRead readFileForLoad();
    bool unreadableGone();
    void setAside();
    void reportLoadProblem(Meanwhile meanwhile);
    static QString restoringText();
    static QString noKeyringText();
    static QString copyFailedText();
    static QString savedTitle();
    QString savedText() const;
    QString keptChangesText() const;
    // What was saved beside the file: the document's bytes, what was done meanwhile, and
    // the hash of a file already brought in (see write()).
    struct Kept {
        QByteArray body;
        QJsonObject meanwhile;
        QByteArray joined;
    };
    std::optional<Kept> readKept();
    enum class KeptIs { Newest, InFile, ToJoin };
    KeptIs keptAgainst(const Kept &kept, bool fileRead, const QByteArray &fileBytes);
    static QByteArray fileHash(const QByteArray &bytes);
    bool writeBeside(const QByteArray &bytes, QString *why);
    void setKeptAside();
    // The document's queued work (a file to bring together) ends with it.
    std::shared_ptr<bool> m_life = std::make_shared<bool>(true);
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_keptInPlace = false;  // ... and could not be moved aside
    bool m_told = false;         // the load's problem was told
    bool m_ownerTellsFailedWrites = false;
    bool m_keptUnmerged = false;  // the kept bytes hold what the file does not yet
    QJsonObject m_keptNote;       // what was done while saves went beside the file
    QByteArray m_joinedFile;      // the hash of the file just brought in, until the file holds it
    QString m_unreadableReason;  // the file could not be read at the last load: why
    QString m_folder;
    QString m_filePath;
    QString m_setAsidePath;
    QString m_copyRecoveryText;
    QString m_noCopyText;
    KeychainCopy m_copy;
};

}  // namespace platform
