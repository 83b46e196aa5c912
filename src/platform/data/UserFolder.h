#pragma once
// Per-user folders under Application Support and the atomic, private file writes that every
// store uses.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace platform {

// <AppDataLocation> ("Application Support"), created 0700 when missing.
QString applicationSupportDir();

// Application Support/users/<id with "/" replaced by "_">, created with its parents (0700).
// Absent when the id is unsafe as a folder name ("", ".", "..", control characters) or the
// folder cannot be made.
std::optional<QString> userFolder(const QString &userId);
// The folder name an id maps to, or absent when unsafe; does not touch the disk.
std::optional<QString> userFolderName(const QString &userId);

// Creates a folder (and parents) with mode 0700.
bool ensurePrivateDir(const QString &path, QString *error = nullptr);

// Writes bytes to path atomically (temporary file + rename), mode 0600. On failure returns
// false, leaves the old file untouched and describes the failure in *error.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// What reading a whole file gave. Only Missing means "nothing stored": a file that is there
// but cannot be read (no permission, a read error, a folder or other non-file in its place)
// still holds the user's data, and must never be taken for an empty store.
// A file larger than its reader's cap is TooLarge: it is never read (nor held in memory)
// whole, and counts as damaged.
struct FileRead {
    enum Status { Read, Missing, Unreadable, TooLarge };
    Status status = Missing;
    QByteArray bytes;  // when Read
    QString reason;    // when Unreadable or TooLarge: why, in plain words
};
// The largest stored file read: far above anything the app writes (a long-time user's
// problems document is a few megabytes).
inline constexpr qint64 maxStoredFileBytes = qint64(64) << 20;
// Never blocks on a pipe or device standing in the file's place; reads at most maxBytes.
FileRead readWholeFile(const QString &path, qint64 maxBytes = maxStoredFileBytes);
// The bytes, or absent when the file is missing, cannot be read or is too large.
std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes = maxStoredFileBytes);

// Removes what a killed atomic write left behind in `folder`: files named <stem>.XXXXXX (six
// letters or digits, as the temporary files of writeFileAtomic and QFile::copy are named) for
// which isOurs(stem) holds. With `settledSeconds`, only those not changed for that long (a
// write of another process or thread may be under way).
void removeStaleTemporaries(const QString &folder, const std::function<bool(QStringView stem)> &isOurs,
                            int settledSeconds = 0);
// The same for the temporaries of one file, written by this app alone: one app runs at a
// time, so whatever is left at its load is the leftover of a save cut short.
void removeStaleTemporaries(const QString &filePath, int settledSeconds = 0);

// Moves a file that could not be decoded out of the way ("<name>.damaged-<UTC stamp>"), so
// the next save cannot overwrite what the user had. Returns the new path, or empty.
QString setAsideDamaged(const QString &path);

}  // namespace platform

namespace platform {
// The shared folder of an app group (what the app, its extensions and the intents share):
// <GenericDataLocation>/brimlow-groups/<groupId>, created 0700. Empty when the group id is
// not usable as one folder name (the same rules as a user id).
QString appGroupFolder(const QString &groupId);
}  // namespace platform
