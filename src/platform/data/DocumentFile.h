#pragma once
// The file and keychain-copy persistence of the app's documents: the per-user stores (problems,
// food log, gym, improvement) and the accounts table. The rule for a file and its copy (when
// the copy is read, when it may be written, the restoring mark, what the user is told) lives
// here once; each owner brings only its decoding, its merge and its texts.
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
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
    QString mirrorAccount() const { return m_mirrorAccount; }

    // The read order of every store: the file; when it is missing or cannot be read, or when
    // it was read but does not decode (or is too large to be read), the keychain copy (decoded
    // with decodeMirror). A file that does not decode is first moved aside, so that the next
    // save cannot destroy what it held; a file that cannot be read is never written over
    // while this store lives. Either is told to the user, with what is shown instead: the
    // copy, or nothing. Leftovers of saves cut short are removed. Absent when nothing decodes;
    // the store then starts from its defaults.
    //
    // Nothing waits for the keyring. While the copy of a file that could not be used has not
    // answered, the document is *restoring*: what the store saves meanwhile goes to the file
    // (marked as restoring, so that a later start restores too), never to the copy. When the
    // copy answers and decodes, `takeCopy` hears it on `context`'s thread and must bring it
    // together with what the store holds (records by their ids, the store's own kept) and
    // save. Without `takeCopy` nothing is restored late (the copy is only kept).
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror,
                          QObject *context = nullptr, std::function<void(T &&)> takeCopy = {}) {
        removeStaleTemporaries();
        const bool marked = restoringMarked();
        FileRead read = readFileForLoad();
        std::optional<T> doc;
        if (read.status == FileRead::Read)
            doc = decodeFile(read.bytes);
        if (!doc && (read.status == FileRead::Read || read.status == FileRead::TooLarge))
            setAside();
        read = {};  // the file's bytes are not needed any more
        if (doc && !marked)
            return doc;
        // The file could not be used, or holds only what was saved while restoring: the copy.
        auto adopt = [this, decodeMirror, takeCopy](const QByteArray &bytes) {
            const std::optional<QByteArray> body = ownCopy(bytes);
            std::optional<T> copy = body ? decodeMirror(*body) : std::nullopt;
            if (copy && takeCopy)
                takeCopy(std::move(*copy));
            return copy.has_value();
        };
        const Keychain::Peek copy = Keychain::peek(m_mirrorAccount);
        if (copy.noKeyring) {
            noKeyring();
            return doc;
        }
        if (!copy.known || copy.failed || doc) {
            if (!context || !takeCopy) {
                m_restoring = true;  // for the rest of the run: nobody takes the copy up
                reportLoadProblem(CopyKept);
                return doc;
            }
            restoreLater(context, std::move(adopt));
            return doc;
        }
        const std::optional<QByteArray> body = copy.value ? ownCopy(*copy.value) : std::nullopt;
        std::optional<T> fromCopy = body ? decodeMirror(*body) : std::nullopt;
        if (marked)
            clearRestoringMark();  // nothing was saved over the file's place: the copy stands
        m_loadedFromCopy = fromCopy.has_value();
        reportLoadProblem(fromCopy ? CopyShown : NoCopy);
        return fromCopy;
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

    // True while the document waits for its keychain copy (see load()).
    bool restoring() const { return m_restoring; }
    // The last load gave the copy's document, the file having none: it is not in the file yet.
    bool loadedFromCopy() const { return m_loadedFromCopy; }
    // The restoring mark stands: the copy has not answered, or does not hold yet what was
    // brought together with it. A merge run again while it stands must give what it gave.
    bool markStands() const { return m_restoring || m_markWritten; }
    // What the owner keeps beside the mark for its merge, while the mark stands: what was
    // done since the restore began that a merge cannot tell from the document alone (water
    // added, a level chosen). Written with the mark before the file's next write; gone with
    // the mark. Ignored while no mark stands.
    QJsonObject restoringNote() const { return m_note; }
    void setRestoringNote(const QJsonObject &note);
    // A document saved while restoring, and not yet brought together with its copy, is there.
    bool restoringMarked() const;

    // What the user is told the keychain copy brings back when the file is damaged; by
    // default the whole document.
    void setCopyRecoveryText(const QString &text) { m_copyRecoveryText = text; }
    // What the user is told of the changes made while the file cannot be read, when the copy
    // does not hold all of the document; by default the copy keeps them.
    void setUnreadableChangesText(const QString &text) { m_unreadableChangesText = text; }
    // What the user is told when there is no copy; by default that the part starts empty.
    void setNoCopyText(const QString &text) { m_noCopyText = text; }
    // For an owner that tells a failed write itself (as an error of the step that failed):
    // the user is then not told that the change stays in the app.
    void setOwnerTellsFailedWrites(bool owner) { m_ownerTellsFailedWrites = owner; }
    // For a document whose loss is dear and whose saves are few (the accounts table): every
    // write leaves the restoring mark until a copy sent after it is written, so that a quit
    // before the keyring took that copy leaves the next start to bring file and copy together.
    void setMarkedUntilCopied(bool marked) { m_markedUntilCopied = marked; }
    // Heard whenever a restore ends (the copy taken, none there, or no keyring at all).
    void setRestoreEnded(std::function<void()> ended) { m_restoreEnded = std::move(ended); }

    // Removes the temporary files of saves that a kill cut short.
    void removeStaleTemporaries() const;
    std::optional<QByteArray> readFile() const;
    // Atomic write; false with a description in *error when it failed (old file untouched).
    // A failure is told to the user once (StoreProblems) until a write works again. Refused
    // while a damaged file could not be moved aside: writing would destroy it.
    // While the file could not be read at the last load, nothing is written until nothing at
    // all stands in its place any more.
    bool write(const QByteArray &bytes, QString *error = nullptr);
    // For a store whose document could not even be encoded: told like a failed write.
    void reportUnsaved(const QString &reason) const;
    // Queues the keychain copy; never waits for the keyring. While restoring, the newest bytes
    // are held, and go out when the keyring has answered that there is no copy. After a
    // restore, the file's restoring mark stays until a copy that holds what was brought
    // together is written: a quit before that leaves the next start to bring them together.
    void mirror(const QByteArray &bytes);
    // A copy carries the id of the user whose document it is, ahead of the document's own
    // members ({"backup.owner":"<id>", ...}); a document outside the user folders, or one that
    // is not a JSON object, goes as it is. copyBody() gives the document's bytes back exactly,
    // and copyOwner() the id (absent for a copy written without one, as earlier builds did).
    static QByteArray withOwner(const QByteArray &bytes, const QString &owner);
    static QByteArray copyBody(const QByteArray &copy);
    static std::optional<QString> copyOwner(const QByteArray &copy);
    // How long after its `failures`-th failed read (from 0) a copy is asked again: a second,
    // twice as long after each further failure, a minute at most.
    static int retryAfterMs(int failures);
    // Path the damaged file was moved to at the last load, or empty.
    QString setAsidePath() const { return m_setAsidePath; }
    // The file was there at the last load but could not be read: nothing is saved.
    bool unreadable() const { return !m_unreadableReason.isEmpty(); }

private:
    // What the user is told the app shows in place of the file.
    enum Meanwhile { CopyShown, NoCopy, CopyFailed, CopyKept, Restoring, NoKeyring };
    // When the copy answers: `adopt` decodes its bytes, gives them to the store, and says
    // whether they decoded.
    void restoreLater(QObject *context, std::function<bool(const QByteArray &)> adopt);
    void askForCopy(QObject *context, std::function<bool(const QByteArray &)> adopt);
    void noKeyring();
    bool writeMark();
    // The copy's document when it is this document's (or names no owner); another user's is
    // refused, and told.
    std::optional<QByteArray> ownCopy(const QByteArray &copy);
    void endRestoring(Meanwhile outcome);
    void sendCopy(const QByteArray &bytes);
    QString markerPath() const;
    void clearRestoringMark();
    FileRead readFileForLoad();
    bool unreadableGone();
    void setAside();
    void reportLoadProblem(Meanwhile meanwhile);
    static QString restoringText();
    static QString copyFailedText();
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_keptInPlace = false;  // ... and could not be moved aside
    bool m_restoring = false;    // the copy has not answered (see load())
    bool m_markWritten = false;  // ... and the marker beside the file says so
    bool m_told = false;         // the load's problem was told
    bool m_loadedFromCopy = false;
    bool m_ownerTellsFailedWrites = false;
    bool m_markedUntilCopied = false;
    std::function<void()> m_restoreEnded;
    bool m_noteWritten = true;   // the mark beside the file holds m_note
    int m_failedReads = 0;       // the copy's reads that failed since the load
    QJsonObject m_note;          // see restoringNote()
    std::optional<QByteArray> m_heldCopy;  // saved while restoring, for the copy
    QString m_unreadableReason;  // the file could not be read at the last load: why
    QString m_folder;
    QString m_filePath;
    QString m_mirrorAccount;
    QString m_owner;  // the user id; empty outside the user folders
    QString m_setAsidePath;
    QString m_copyRecoveryText;
    QString m_unreadableChangesText;
    QString m_noCopyText;
    quint64 m_copiesSent = 0;         // copies given to the keychain by this document
    quint64 m_restoreEndedAt = 0;     // ... when the copy last answered a restore
    QObject m_life;  // the keychain's answers come while this document lives
};

}  // namespace platform
