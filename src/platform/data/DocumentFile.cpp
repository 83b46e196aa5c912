#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "platform/Logging.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform {

namespace {
// A keyring that has not answered for the copy this long keeps the user waiting: they are told.
constexpr int tellRestoringAfterMs = 1500;

// The mark's bytes: a note when there is one, else the plain word earlier builds wrote.
QByteArray markBytes(const QJsonObject &note) {
    return note.isEmpty() ? QByteArrayLiteral("restoring\n") : JsonWriter::write(note);
}

QJsonObject noteOf(const QString &markerPath) {
    const std::optional<QByteArray> bytes = readFile(markerPath);
    if (!bytes)
        return {};
    return parseJsonObject(*bytes).value_or(QJsonObject());
}

// Told once in a run, whichever document learns it first.
void tellNoKeyring() {
    StoreProblems::instance()->report(
        QStringLiteral("no-keyring"), QStringLiteral("No backup copies are kept"),
        QStringLiteral("No keyring answers on this computer, so the app keeps no backup copies of your data in it. "
                       "Your data files are kept as usual."));
}
}  // namespace

DocumentFile::DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord)
    : m_mirrorAccount(QStringLiteral("backup.") + mirrorWord + userId), m_owner(userId) {
    if (const std::optional<QString> name = userFolderName(userId)) {
        // The path is fixed even when the folder cannot be made now; reads and writes then
        // fail on their own.
        m_folder = applicationSupportDir() + QStringLiteral("/users/") + *name;
        m_filePath = m_folder + QLatin1Char('/') + fileName;
        userFolder(userId);
    }
}

DocumentFile::DocumentFile(const At &at)
    : m_folder(at.filePath.isEmpty() ? QString() : QFileInfo(at.filePath).absolutePath()), m_filePath(at.filePath),
      m_mirrorAccount(at.mirrorAccount) {}

DocumentFile::~DocumentFile() {
    if (m_restoring && !m_told)
        reportLoadProblem(Restoring);
}

std::optional<QByteArray> DocumentFile::readFile() const {
    if (m_filePath.isEmpty())
        return std::nullopt;
    return platform::readFile(m_filePath);
}

FileRead DocumentFile::readFileForLoad() {
    m_unreadableReason.clear();
    m_restoring = false;
    m_told = false;
    m_heldCopy.reset();
    m_loadedFromCopy = false;
    m_failedReads = 0;
    m_markWritten = restoringMarked();
    m_note = m_markWritten ? noteOf(markerPath()) : QJsonObject();
    m_noteWritten = true;
    if (m_filePath.isEmpty())
        return {};
    FileRead read = readWholeFile(m_filePath);
    if (read.status == FileRead::Unreadable) {
        m_unreadableReason = read.reason.isEmpty() ? QStringLiteral("unknown") : read.reason;
        qCWarning(lcStore, "%s could not be read (%s); nothing is saved over it", qPrintable(m_filePath),
                  qPrintable(m_unreadableReason));
    } else if (read.status == FileRead::TooLarge) {
        qCWarning(lcStore, "%s was not read: %s", qPrintable(m_filePath), qPrintable(read.reason));
    }
    return read;
}

bool DocumentFile::unreadableGone() {
    // Only when nothing at all stands there any more: a file that has become readable holds
    // what this store never read, and is not written over either.
    if (readWholeFile(m_filePath).status != FileRead::Missing)
        return false;
    m_unreadableReason.clear();
    StoreProblems::instance()->clear(QStringLiteral("unreadable:") + m_filePath);
    return true;
}

void DocumentFile::removeStaleTemporaries() const {
    if (!m_filePath.isEmpty())
        platform::removeStaleTemporaries(m_filePath);  // only this app writes it
}

QString DocumentFile::markerPath() const {
    return m_filePath.isEmpty() ? QString() : m_filePath + QStringLiteral(".restoring");
}

void DocumentFile::clearRestoringMark() {
    if (m_markWritten || restoringMarked())
        QFile::remove(markerPath());
    m_markWritten = false;
    m_note = {};
    m_noteWritten = true;
}

void DocumentFile::setRestoringNote(const QJsonObject &note) {
    if (!markStands() || note == m_note)
        return;
    m_note = note;
    m_noteWritten = false;
}

bool DocumentFile::writeMark() {
    if (m_filePath.isEmpty())
        return false;
    QString why;
    if (!ensurePrivateDir(m_folder, &why) || !writeFileAtomic(markerPath(), markBytes(m_note), &why)) {
        qCWarning(lcStore, "%s could not be written: %s", qPrintable(markerPath()), qPrintable(why));
        return false;
    }
    m_noteWritten = true;
    return true;
}

void DocumentFile::noKeyring() {
    // No copy can exist: there is nothing to bring together, and the file stands as it is.
    m_restoring = false;
    m_heldCopy.reset();
    clearRestoringMark();
    tellNoKeyring();
    reportLoadProblem(NoKeyring);
    if (m_restoreEnded)
        m_restoreEnded();
}

bool DocumentFile::restoringMarked() const {
    return !m_filePath.isEmpty() && QFileInfo::exists(markerPath());
}

void DocumentFile::restoreLater(QObject *context, std::function<bool(const QByteArray &)> adopt) {
    m_restoring = true;
    // A missing file is every new user's: only a store that has lost something is news.
    if (m_damaged || unreadable() || m_markWritten)
        qCInfo(lcStore, "%s: the keychain copy has not answered yet; it is not written over until it has",
               qPrintable(m_mirrorAccount));
    askForCopy(context, std::move(adopt));
    // A keyring that keeps the user waiting: the problem is told now, as it stands.
    QTimer::singleShot(tellRestoringAfterMs, context, [this, life = QPointer<QObject>(&m_life)] {
        if (life && m_restoring)
            reportLoadProblem(Restoring);
    });
}

void DocumentFile::askForCopy(QObject *context, std::function<bool(const QByteArray &)> adopt) {
    // Whatever the answer, it comes after the store has what load() returned; and never once
    // this document is gone, whatever outlives it.
    auto sync = std::make_shared<bool>(true);
    const QPointer<QObject> life(&m_life);
    Keychain::lookUp(m_mirrorAccount, context, [this, context, life, sync, adopt](const Keychain::Item &item) {
        auto answered = [this, context, life, adopt, item] {
            if (!life || !m_restoring)
                return;
            if (item.noKeyring) {
                noKeyring();
                return;
            }
            if (item.failed) {
                // Not "no copy": nobody can say what the keyring holds. The copy is not written
                // over, the user hears that it could not be read yet, and it is asked again.
                reportLoadProblem(CopyFailed);
                const int wait = retryAfterMs(m_failedReads++);
                qCInfo(lcStore, "%s: the keychain copy could not be read; asked again in %d s",
                       qPrintable(m_mirrorAccount), wait / 1000);
                QTimer::singleShot(wait, &m_life, [this, context, adopt] {
                    if (m_restoring)
                        askForCopy(context, adopt);
                });
                return;
            }
            m_restoring = false;  // the store's save below writes the copy again
            m_restoreEndedAt = m_copiesSent;
            const bool decoded = item.value && adopt(*item.value);
            endRestoring(decoded ? CopyShown : NoCopy);
        };
        if (*sync)
            QMetaObject::invokeMethod(context, answered, Qt::QueuedConnection);
        else
            answered();
    });
    *sync = false;
}

void DocumentFile::endRestoring(Meanwhile outcome) {
    m_restoring = false;
    if (std::optional<QByteArray> held = std::exchange(m_heldCopy, std::nullopt); held && outcome != CopyShown)
        sendCopy(*held);  // there is no copy to keep
    // With a copy on its way, the mark goes when it is written (sendCopy).
    if (m_copiesSent == m_restoreEndedAt)
        clearRestoringMark();
    reportLoadProblem(outcome);
    if (m_restoreEnded)
        m_restoreEnded();
}

bool DocumentFile::write(const QByteArray &bytes, QString *error) {
    if (unreadable() && !unreadableGone()) {
        // Told at the load, or now when the copy has not answered yet.
        if (m_restoring)
            reportLoadProblem(Restoring);
        if (error)
            *error = QStringLiteral("The file couldn't be read, so it is not written over");
        return false;
    }
    if (((m_restoring || m_markedUntilCopied) && !m_markWritten) || (m_markWritten && !m_noteWritten)) {
        // Before the file holds anything of this run: a start after a quit restores too, with
        // what the merge needs to give again what it gave.
        if (writeMark())
            m_markWritten = true;
    }
    QString why;
    bool written = false;
    if (!m_folder.isEmpty() && !QFileInfo::exists(m_folder))
        ensurePrivateDir(m_folder, &why);
    if (m_filePath.isEmpty())
        why = QStringLiteral("The user id cannot name a folder");
    else if (m_keptInPlace)
        why = QStringLiteral("The damaged file there could not be moved aside, so it is not written over");
    else
        written = writeFileAtomic(m_filePath, bytes, &why);
    if (written) {
        StoreProblems::instance()->clear(QStringLiteral("save:") + m_filePath);
        return true;
    }
    if (!m_ownerTellsFailedWrites)
        reportUnsaved(why);
    if (error)
        *error = why;
    return false;
}

void DocumentFile::reportUnsaved(const QString &reason) const {
    if (unreadable())
        return;  // nothing is saved, as the user was told at the load
    const QString where = m_filePath.isEmpty() ? QStringLiteral("your data folder") : m_filePath;
    StoreProblems::instance()->report(
        QStringLiteral("save:") + m_filePath, QStringLiteral("Couldn't save your changes"),
        QStringLiteral("Your latest changes couldn't be saved to %1. The reason: %2. They stay in the "
                       "app until you quit it, and the next change tries to save again.")
            .arg(where, reason.isEmpty() ? QStringLiteral("unknown") : reason));
}

void DocumentFile::reportLoadProblem(Meanwhile meanwhile) {
    if (!unreadable() && !m_damaged)
        return;
    // Told once; after the restoring text, the copy's answer is told once more.
    const bool update = m_told;
    if (update && meanwhile == Restoring)
        return;
    m_told = true;
    StoreProblems *problems = StoreProblems::instance();
    QString instead;
    if (unreadable()) {
        switch (meanwhile) {
        case CopyShown: instead = QStringLiteral("The backup copy is shown meanwhile."); break;
        case NoCopy:
            instead = m_noCopyText.isEmpty() ? QStringLiteral("There is no backup copy, so this part of the app starts empty meanwhile.")
                                             : m_noCopyText;
            break;
        case CopyFailed: instead = copyFailedText(); break;
        case CopyKept: instead = QStringLiteral("This part of the app starts empty meanwhile."); break;
        case Restoring: instead = restoringText(); break;
        case NoKeyring: instead = QStringLiteral("No keyring keeps a backup copy, so this part of the app starts empty meanwhile."); break;
        }
        // Changes made meanwhile reach the copy (see mirror()), which a later start reads while
        // the file still cannot be: they last beyond the quit whenever a keyring keeps them.
        QString changes;
        if (meanwhile == NoKeyring || meanwhile == CopyKept)
            changes = QStringLiteral("Nothing is saved over the file, so changes made meanwhile last only until you quit the app.");
        else if (!m_unreadableChangesText.isEmpty())
            changes = m_unreadableChangesText;
        else
            changes = QStringLiteral("Nothing is saved over the file; changes made meanwhile are kept in the backup copy, "
                                     "so they are back after a restart too.");
        problems->reportUnreadable(m_filePath, m_unreadableReason, instead, update, changes);
        return;
    }
    switch (meanwhile) {
    case CopyShown:
        instead = m_copyRecoveryText.isEmpty() ? QStringLiteral("The backup copy is shown in its place.") : m_copyRecoveryText;
        break;
    case NoCopy:
        instead = m_noCopyText.isEmpty() ? QStringLiteral("There is no backup copy, so this part of the app starts empty.") : m_noCopyText;
        break;
    case CopyFailed: instead = copyFailedText(); break;
    case CopyKept: instead = QStringLiteral("This part of the app starts empty."); break;
    case Restoring: instead = restoringText(); break;
    case NoKeyring: instead = QStringLiteral("No keyring keeps a backup copy, so this part of the app starts empty."); break;
    }
    problems->reportDamaged(m_filePath, m_setAsidePath, instead, update);
}

QString DocumentFile::copyFailedText() {
    return QStringLiteral("The keyring couldn't read the backup copy yet. It is asked again until it answers, nothing is "
                          "written over the copy meanwhile, and what you add meanwhile is kept.");
}

QString DocumentFile::restoringText() {
    return QStringLiteral("The backup copy waits on the keyring; it is brought back as soon as the keyring answers, "
                          "and what you add meanwhile is kept.");
}

void DocumentFile::mirror(const QByteArray &bytes) {
    if (m_restoring) {
        m_heldCopy = bytes;
        return;
    }
    sendCopy(bytes);
}

namespace {
// The copies sent of each marked-until-copied document, by whichever of its owners sent them:
// a copy heard written after its owner has gone clears the mark only when none was sent since.
QHash<QString, quint64> &latestCopies() {
    static QHash<QString, quint64> latest;  // main thread only
    return latest;
}
}  // namespace

void DocumentFile::sendCopy(const QByteArray &bytes) {
    const quint64 serial = ++m_copiesSent;
    if (!m_markedUntilCopied) {
        Keychain::mirror(withOwner(bytes, m_owner), m_mirrorAccount, &m_life, [this, serial](bool written) {
            // Only a copy sent after the last restore holds all that it brought together, and
            // only the latest holds all that was written.
            if (written && !m_restoring && serial > m_restoreEndedAt && serial == m_copiesSent)
                clearRestoringMark();
        });
        return;
    }
    const QString marker = markerPath();
    const quint64 overall = ++latestCopies()[marker];
    const QPointer<QObject> life(&m_life);
    Keychain::mirror(withOwner(bytes, m_owner), m_mirrorAccount, QCoreApplication::instance(),
                     [this, life, serial, marker, overall](bool written) {
                         if (!written || latestCopies().value(marker) != overall)
                             return;
                         if (!life)
                             QFile::remove(marker);  // its owner quit before the keyring took it
                         else if (!m_restoring && serial > m_restoreEndedAt && serial == m_copiesSent)
                             clearRestoringMark();
                     });
}

namespace {
const QByteArray ownerOpening = QByteArrayLiteral("{\"backup.owner\":");

// Where the owner's JSON string ends in a copy that opens with it (one past its closing
// quote), or -1.
qsizetype ownerEnd(const QByteArray &copy) {
    if (!copy.startsWith(ownerOpening) || copy.size() <= ownerOpening.size() || copy[ownerOpening.size()] != '"')
        return -1;
    for (qsizetype i = ownerOpening.size() + 1; i < copy.size(); ++i) {
        if (copy[i] == '\\')
            ++i;  // an escaped character, a quote say
        else if (copy[i] == '"')
            return i + 1;
    }
    return -1;
}
}  // namespace

int DocumentFile::retryAfterMs(int failures) {
    constexpr int first = 1000;
    constexpr int longest = 60000;
    return std::min(longest, first << std::clamp(failures, 0, 6));
}

QByteArray DocumentFile::withOwner(const QByteArray &bytes, const QString &owner) {
    if (owner.isEmpty() || !bytes.startsWith('{'))
        return bytes;
    // The id as a JSON string, written by the app's writer.
    const QByteArray list = JsonWriter::write(QJsonArray{owner});
    const QByteArray name = list.mid(1, list.size() - 2);
    const QByteArray rest = bytes.mid(1);
    return ownerOpening + name + (rest.trimmed().startsWith('}') ? QByteArray() : QByteArrayLiteral(",")) + rest;
}

QByteArray DocumentFile::copyBody(const QByteArray &copy) {
    const qsizetype end = ownerEnd(copy);
    if (end < 0)
        return copy;
    return QByteArrayLiteral("{") + (end < copy.size() && copy[end] == ',' ? copy.mid(end + 1) : copy.mid(end));
}

std::optional<QString> DocumentFile::copyOwner(const QByteArray &copy) {
    const qsizetype end = ownerEnd(copy);
    if (end < 0)
        return std::nullopt;
    const QByteArray list = QByteArrayLiteral("[") + copy.mid(ownerOpening.size(), end - ownerOpening.size()) + QByteArrayLiteral("]");
    const std::optional<QJsonArray> ids = parseJsonArray(list);
    if (!ids || ids->size() != 1 || !ids->at(0).isString())
        return std::nullopt;
    return ids->at(0).toString();
}

std::optional<QByteArray> DocumentFile::ownCopy(const QByteArray &copy) {
    const std::optional<QString> owner = copyOwner(copy);
    if (owner && *owner != m_owner) {
        qCWarning(lcStore, "%s holds another user's copy; it is not used", qPrintable(m_mirrorAccount));
        StoreProblems::instance()->report(
            QStringLiteral("other-owner:") + m_mirrorAccount, QStringLiteral("A backup copy belongs to another account"),
            QStringLiteral("The backup copy in the keyring for %1 belongs to another account, so it is not used here. "
                           "Your own changes are copied there from now on.")
                .arg(m_filePath.isEmpty() ? m_mirrorAccount : QFileInfo(m_filePath).fileName()));
        return std::nullopt;
    }
    return copyBody(copy);
}

void DocumentFile::setAside() {
    m_damaged = true;
    m_setAsidePath = setAsideDamaged(m_filePath);
    m_keptInPlace = m_setAsidePath.isEmpty();
    if (!m_setAsidePath.isEmpty())
        qCWarning(lcStore, "%s did not decode; kept as %s", qPrintable(m_filePath), qPrintable(m_setAsidePath));
    else
        qCWarning(lcStore, "%s did not decode and could not be moved aside", qPrintable(m_filePath));
}

}  // namespace platform
