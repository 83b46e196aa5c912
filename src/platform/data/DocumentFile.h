#pragma once
// The file and keychain-copy persistence of the per-user document stores (problems, food log,
// gym, improvement).
#include "platform/data/UserFolder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// One JSON document of a per-user store: <user folder>/<fileName>, with a copy of (some of)
// its bytes in the keychain account "backup." + mirrorWord + the user id unchanged.
class DocumentFile {
public:
    DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord);

    QString folder() const { return m_folder; }      // empty when the id cannot name a folder
    QString filePath() const { return m_filePath; }  // empty likewise
    QString mirrorAccount() const { return m_mirrorAccount; }

    // The read order of every store: the file; when it is missing or cannot be read, or when
    // it was read but does not decode (or is too large to be read), the keychain copy (decoded
    // with decodeMirror). A file that does not decode is first moved aside, so that the next
    // save cannot destroy what it held; a file that cannot be read is never written over
    // while this store lives (nor is its keychain copy). Either is told to the user, with what
    // is shown instead: the copy, or nothing. Leftovers of saves cut short are removed.
    // Absent when nothing decodes; the store then starts from its defaults.
    //
    // Nothing waits for the keyring. A copy it has not answered for yet comes later to
    // `onLateCopy`, on `context`'s thread, when it decodes and this store has saved nothing
    // meanwhile; until the keyring answers, and for the rest of the run when it found a copy
    // the store did not take, the copy is not written over. Without `onLateCopy` a late copy
    // is only kept.
    template <typename T>
    std::optional<T> load(const std::function<std::optional<T>(const QByteArray &)> &decodeFile,
                          const std::function<std::optional<T>(const QByteArray &)> &decodeMirror,
                          QObject *context = nullptr, std::function<void(T &&)> onLateCopy = {}) {
        removeStaleTemporaries();
        FileRead read = readFileForLoad();
        if (read.status == FileRead::Read) {
            if (std::optional<T> doc = decodeFile(read.bytes))
                return doc;
        }
        if (read.status == FileRead::Read || read.status == FileRead::TooLarge)
            setAside();
        read = {};  // the file's bytes are not needed any more
        std::optional<T> doc;
        const MirrorPeek copy = peekMirror();
        if (!copy.known && context && onLateCopy) {
            readMirrorLater(context, [decodeMirror, onLateCopy = std::move(onLateCopy)](const QByteArray &bytes, bool take) {
                std::optional<T> late = decodeMirror(bytes);
                if (late && take)
                    onLateCopy(std::move(*late));
                return late.has_value();
            });
            return doc;
        }
        if (copy.value)
            doc = decodeMirror(*copy.value);
        reportLoadProblem(doc.has_value());
        return doc;
    }

    // What the user is told the keychain copy brings back when the file is damaged; by
    // default the whole document.
    void setCopyRecoveryText(const QString &text) { m_copyRecoveryText = text; }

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
    // Queues the keychain copy; never waits for the keyring. Not while the file could not be
    // read: the copy may be all that is left of what it holds.
    void mirror(const QByteArray &bytes) const;
    // Path the damaged file was moved to at the last load, or empty.
    QString setAsidePath() const { return m_setAsidePath; }
    // The file was there at the last load but could not be read: nothing is saved.
    bool unreadable() const { return !m_unreadableReason.isEmpty(); }

private:
    struct MirrorPeek {
        bool known = false;
        std::optional<QByteArray> value;
    };
    MirrorPeek peekMirror();
    // When the copy answers: `adopt` decodes its bytes, gives them to the store when `take`,
    // and says whether they decoded; the load's problem is told then.
    void readMirrorLater(QObject *context, std::function<bool(const QByteArray &, bool take)> adopt);
    FileRead readFileForLoad();
    bool unreadableGone();
    void setAside();
    void reportLoadProblem(bool fromCopy) const;
    bool m_damaged = false;      // the file did not decode at the last load
    bool m_wroteSinceLoad = false;
    bool m_keptInPlace = false;  // ... and could not be moved aside
    QString m_unreadableReason;  // the file could not be read at the last load: why
    QString m_folder;
    QString m_filePath;
    QString m_mirrorAccount;
    QString m_setAsidePath;
    QString m_copyRecoveryText;
};

}  // namespace platform
