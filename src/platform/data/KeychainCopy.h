#pragma once
// The keychain copy of one document and the rule for it, written once for every owner (the
// per-user stores and the accounts table through DocumentFile, the lock's settings through
// lock::LockBackup): when the copy is read, when it may be written, the restoring mark and
// its note, and when the mark goes. The owner keeps the document itself (a file, or settings),
// decodes and merges, and says what the user is told of each outcome.
#include "platform/secrets/Keychain.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace platform {

class KeychainCopy {
public:
    // Where the restoring mark lives: beside the document's file, or in its settings.
    struct MarkPlace {
        std::function<std::optional<QByteArray>()> read;  // absent when there is no mark
        std::function<bool(const QByteArray &)> write;    // false when it could not be written (logged)
        std::function<void()> remove;
    };
    // How the copy answered, for the owner to tell.
    // CopyUnusable: there is a copy, but it does not decode or is another user's.
    enum Outcome { CopyShown, NoCopy, CopyUnusable, CopyFailed, CopyKept, Restoring, NoKeyring };

    // `owner`: the user whose document it is, carried in every copy (empty outside the user
    // folders).
    KeychainCopy(QString account, QString owner, MarkPlace mark);
    KeychainCopy(const KeychainCopy &) = delete;
    KeychainCopy &operator=(const KeychainCopy &) = delete;

    QString account() const { return m_account; }
    // What the copy is of, as the user knows it (a file's name), for what they are told.
    void setName(const QString &name) { m_name = name; }
    // Heard of each outcome that the owner may tell.
    void setTell(std::function<void(Outcome)> tell) { m_tell = std::move(tell); }
    // Heard whenever the copy has answered, or no keyring did (the restore then waits for a
    // later run).
    void setRestoreEnded(std::function<void()> ended) { m_restoreEnded = std::move(ended); }
    // For a document whose loss is dear and whose saves are few (the accounts table): every
    // write leaves the restoring mark until a copy sent after it is written, so that a quit
    // before the keyring took that copy leaves the next start to bring document and copy
    // together.
    void setMarkedUntilCopied(bool marked) { m_markedUntilCopied = marked; }

    // The copy half of a load, once the owner has read its document (`doc`, absent when it
    // could not be used; `lost`: something of it was lost, a damage say). A document with no
    // mark stands as it is. Otherwise the copy: taken at once when the keychain already knows
    // it and there is no document (the copy's document is returned), else asked for. Nothing
    // waits for the keyring: while the copy has not answered the document is *awaiting* it,
    // and what is saved meanwhile goes to the document (marked first, see beforeWrite()), never
    // to the copy. When the copy answers and decodes, `takeCopy` hears it on `context`'s thread
    // and must bring it together with what the owner holds (its records by their ids, with
    // mergeNote()) and save. When the keyring answers that there is no copy it can use while
    // the document holds something, `takeCopy` hears nothing (absent) and must save what it
    // holds, which becomes the copy. Without `takeCopy` nothing is restored late.
    template <typename T>
    std::optional<T> load(std::optional<T> doc, bool lost,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror,
                          QObject *context = nullptr, std::function<void(std::optional<T> &&)> takeCopy = {}) {
        const bool marked = m_markInPlace;
        if (doc && !marked)
            return doc;
        // Nothing to use, or only what was saved while restoring: the copy.
        auto adopt = [this, decodeMirror, takeCopy, held = doc.has_value()](const std::optional<QByteArray> &bytes) {
            const std::optional<QByteArray> body = bytes ? ownCopy(*bytes) : std::nullopt;
            std::optional<T> copy = body ? decodeMirror(*body) : std::nullopt;
            if (copy && takeCopy) {
                m_mergeNote = noteBeyond(*bytes);
                takeCopy(std::move(copy));
                m_mergeNote.reset();
                return true;
            }
            // No copy to keep: the document becomes it (a save made meanwhile is sent anyway).
            if (held && takeCopy && !m_heldCopy)
                takeCopy(std::nullopt);
            return false;
        };
        const Keychain::ItemNow copy = Keychain::itemNow(m_account);
        if (copy.noKeyring) {
            noKeyring();
            return doc;
        }
        if (!copy.known || copy.failed || doc) {
            m_awaitingCopy = true;
            if (!context || !takeCopy) {
                tell(CopyKept);  // for the rest of the run: nobody takes the copy up
                return doc;
            }
            restoreLater(context, lost, std::move(adopt));
            return doc;
        }
        const std::optional<QByteArray> body = copy.value ? ownCopy(*copy.value) : std::nullopt;
        std::optional<T> fromCopy = body ? decodeMirror(*body) : std::nullopt;
        if (marked)
            clearRestoringMark();  // nothing was saved over the document: the copy stands
        m_loadedFromCopy = fromCopy.has_value();
        tell(fromCopy ? CopyShown : copy.value ? CopyUnusable : NoCopy);
        return fromCopy;
    }

    // A load begins: the mark and its note as they stand now.
    void beginLoad();
    // The document is about to be written: while the restore is unfinished (or for a document
    // marked until copied), the mark first, with its note, so that a start after a quit
    // restores too. False when the mark could not be written: the document must not be
    // written then, or a start after a quit would take it alone and write over the copy.
    [[nodiscard]] bool beforeWrite();
    // Whether the document's write (after beforeWrite()) went through. While the latest did
    // not, the mark stays even once a copy is written: the document does not hold the merge.
    void documentWritten(bool written) { m_documentBehind = !written; }
    // Queues the copy; never waits for the keyring. While awaiting the copy, the newest bytes
    // are held, and go out when the keyring has answered that there is no copy. After a
    // restore, the mark stays until a copy that holds what was brought together is written
    // (and the document holds it too): a quit before that leaves the next start to bring them
    // together again.
    void mirror(const QByteArray &bytes);

    // This run asked for the copy and the keyring has not answered yet (see load()).
    bool awaitingCopy() const { return m_awaitingCopy; }
    // The last load gave the copy's document, there being none: the document does not hold it yet.
    bool loadedFromCopy() const { return m_loadedFromCopy; }
    // The restore is not over: the copy has not answered, or does not hold yet what was
    // brought together with it, or no keyring answered in this run. The mark stands (or is
    // written before the document's next write). A merge run again meanwhile must give what
    // it gave.
    bool restoreUnfinished() const { return m_awaitingCopy || m_markInPlace || m_waitsForKeyring; }
    // A mark is stored in its place now, read afresh (left by this run or an earlier one).
    bool markStoredNow() const;
    // What the owner keeps beside the mark for its merge, while the mark stands: what was done
    // since the restore began that a merge cannot tell from the document alone (water added,
    // a level chosen). Numbers in it count what was added. Written with the mark before the
    // document's next write; gone with the mark. Ignored while no mark stands.
    QJsonObject restoringNote() const { return m_note; }
    void setRestoringNote(const QJsonObject &note);
    // Edits the note in place; nothing while the restore is finished.
    void editRestoringNote(const std::function<void(QJsonObject &)> &edit);
    // Adds a record's id to the note's list under `key` (ids as upper-case text), once.
    static void noteId(QJsonObject &note, const QString &key, const QUuid &id);
    // The note a merge adds to the copy: the restoring note, less what the copy holds of it
    // already (a copy written after an earlier merge of this restore, whose mark a quit left).
    QJsonObject mergeNote() const { return m_mergeNote.value_or(m_note); }

    // A copy carries the id of the user whose document it is, and, while a mark stands after a
    // merge, the note it holds, ahead of the document's own members ({"backup.owner":"<id>",
    // "backup.merged":{...}, ...}); a document that is not a JSON object goes as it is.
    // copyBody() gives the document's bytes back exactly, copyOwner() the id (absent for a copy
    // written without one, as earlier builds did).
    static QByteArray stamped(const QByteArray &bytes, const QString &owner, const QJsonObject &merged = {});
    static QByteArray copyBody(const QByteArray &copy);
    static std::optional<QString> copyOwner(const QByteArray &copy);
    static QJsonObject copyMerged(const QByteArray &copy);
    // The note less what a copy holds of it: numbers subtracted, at any depth; the rest kept.
    static QJsonObject noteLess(const QJsonObject &note, const QJsonObject &held);
    // How long after its `failures`-th failed read (from 0) a copy is asked again: a second,
    // twice as long after each further failure, a minute at most.
    static int retryAfterMs(int failures);
    // The mark's bytes and what they hold: a note and the id of the restore, or the plain word
    // earlier builds wrote.
    static QByteArray markBytes(const QJsonObject &note, const QString &markId);
    static QJsonObject markNote(const QByteArray &bytes, QString *markId = nullptr);

private:
    void tell(Outcome outcome) {
        if (m_tell)
            m_tell(outcome);
    }
    void restoreLater(QObject *context, bool lost, std::function<bool(const std::optional<QByteArray> &)> adopt);
    void askForCopy(QObject *context, std::function<bool(const std::optional<QByteArray> &)> adopt);
    void noKeyring();
    bool writeMark();
    // The copy's document when it is this document's (or names no owner); another user's is
    // refused, and told.
    std::optional<QByteArray> ownCopy(const QByteArray &copy);
    // The restoring note less what `copy` holds of it already.
    QJsonObject noteBeyond(const QByteArray &copy) const;
    void endRestoring(Outcome outcome);
    bool markMayGo(quint64 serial) const;
    void sendCopy(const QByteArray &bytes);
    void clearRestoringMark();

    QString m_account;
    QString m_owner;
    QString m_name;
    MarkPlace m_mark;
    std::function<void(Outcome)> m_tell;
    std::function<void()> m_restoreEnded;
    bool m_markedUntilCopied = false;
    bool m_awaitingCopy = false;     // see awaitingCopy()
    bool m_markInPlace = false;      // the mark is stored, as this run last read or wrote it
    bool m_waitsForKeyring = false;  // no keyring answered this run: the restore waits for one
    bool m_documentBehind = false;   // the document's latest write failed
    bool m_noteWritten = true;   // the mark holds m_note
    bool m_loadedFromCopy = false;
    int m_failedReads = 0;       // the copy's reads that failed since the load
    QJsonObject m_note;          // see restoringNote()
    QString m_markId;            // the restore the mark stands for
    std::optional<QJsonObject> m_mergeNote;  // while a copy's answer is merged
    std::optional<QByteArray> m_heldCopy;    // saved while restoring, for the copy
    quint64 m_copiesSent = 0;      // copies given to the keychain for this document
    quint64 m_restoreEndedAt = 0;  // ... when the copy last answered a restore
    QObject m_life;  // the keychain's answers come while this copy lives
};

}  // namespace platform
