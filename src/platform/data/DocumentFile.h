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

    // The read order of every store: the file; when it is missing or cannot be read, or when
    // it was read but does not decode (or is too large to be read), the keychain copy (decoded
    // with decodeMirror; see KeychainCopy::load for when it is read and taken). A file that
    // does not decode is first moved aside, so that the next save cannot destroy what it
    // held; a file that cannot be read is never written over while this store lives: what is
    // saved meanwhile goes beside it (keptPath()), which a later load reads in its place.
    // Either is told to the user, with what is shown instead: the copy, or nothing. Leftovers
    // of saves cut short are removed. Absent when nothing decodes; the store then starts from
    // its defaults. `takeCopy`: see KeychainCopy::load; it also hears the file, when the file
    // can be read again beside what was kept (that is then the document, the file joins it).
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror,
                          QObject *context = nullptr, std::function<void(std::optional<T> &&)> takeCopy = {}) {
        removeStaleTemporaries();
        FileRead read = readFileForLoad();
        std::optional<T> doc;
        if (read.status == FileRead::Read)
            doc = decodeFile(read.bytes);
        if (!doc && (read.status == FileRead::Read || read.status == FileRead::TooLarge))
            setAside();
        read = {};  // the file's bytes are not needed any more
        if (std::optional<T> kept = readKept<T>(decodeFile)) {
            // Saved while the file could not be read: the newest the user has.
            if (doc && context && takeCopy) {
                m_keptUnmerged = true;
                QMetaObject::invokeMethod(
                    context, [this, takeCopy, file = std::move(*doc), life = std::weak_ptr<bool>(m_life)]() mutable {
                        if (!life.lock())
                            return;
                        m_keptUnmerged = false;  // the owner's save below holds both
                        takeCopy(std::move(file));
                    },
                    Qt::QueuedConnection);
            } else if (doc) {
                m_keptUnmerged = true;  // a later load brings them together
                return m_copy.load(std::move(doc), m_damaged, decodeMirror, context, std::move(takeCopy));
            }
            doc = std::move(kept);
        }
        return m_copy.load(std::move(doc), m_damaged || unreadable(), decodeMirror, context, std::move(takeCopy));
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

    // The copy's state and note (see KeychainCopy).
    bool awaitingCopy() const { return m_copy.awaitingCopy(); }
    bool loadedFromCopy() const { return m_copy.loadedFromCopy(); }
    bool restoreUnfinished() const { return m_copy.restoreUnfinished(); }
    QJsonObject restoringNote() const { return m_copy.restoringNote(); }
    void setRestoringNote(const QJsonObject &note) { m_copy.setRestoringNote(note); }
    void editRestoringNote(const std::function<void(QJsonObject &)> &edit) { m_copy.editRestoringNote(edit); }
    QJsonObject mergeNote() const { return m_copy.mergeNote(); }
    // The restoring mark is stored beside the file now: a document saved while restoring, and
    // not yet brought together with its copy, is there.
    bool markStoredNow() const { return m_copy.markStoredNow(); }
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
    // For a document whose loss is dear and whose saves are few (the accounts table): every
    // write leaves the restoring mark until a copy sent after it is written, so that a quit
    // before the keyring took that copy leaves the next start to bring file and copy together.
    void setMarkedUntilCopied(bool marked) { m_copy.setMarkedUntilCopied(marked); }
    // Heard whenever a restore ends (the copy taken, none there, or no keyring at all).
    void setRestoreEnded(std::function<void()> ended) { m_copy.setRestoreEnded(std::move(ended)); }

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
    // Queues the keychain copy (see KeychainCopy::mirror); never waits for the keyring.
    void mirror(const QByteArray &bytes) { m_copy.mirror(bytes); }
    // What a copy carries beside the document (see KeychainCopy::stamped).
    static QByteArray copyBody(const QByteArray &copy) { return KeychainCopy::copyBody(copy); }
    static std::optional<QString> copyOwner(const QByteArray &copy) { return KeychainCopy::copyOwner(copy); }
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
    template <typename T>
    std::optional<T> readKept(const std::function<std::optional<T>(const QByteArray &)> &decode) {
        const std::optional<QByteArray> bytes = keptPath().isEmpty() ? std::nullopt : platform::readFile(keptPath());
        std::optional<T> kept = bytes ? decode(*bytes) : std::nullopt;
        if (bytes && !kept)
            setKeptAside();  // never removed unread by the next save
        return kept;
    }
    void setKeptAside();
    // The document's queued work (a file to bring together) ends with it.
    std::shared_ptr<bool> m_life = std::make_shared<bool>(true);
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_keptInPlace = false;  // ... and could not be moved aside
    bool m_told = false;         // the load's problem was told
    bool m_ownerTellsFailedWrites = false;
    bool m_keptUnmerged = false;  // the kept bytes hold what the document does not yet
    QString m_unreadableReason;  // the file could not be read at the last load: why
    QString m_folder;
    QString m_filePath;
    QString m_setAsidePath;
    QString m_copyRecoveryText;
    QString m_noCopyText;
    KeychainCopy m_copy;
};

}  // namespace platform
