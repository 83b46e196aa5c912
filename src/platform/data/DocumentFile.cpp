#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "platform/Logging.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform {

KeychainCopy::MarkPlace DocumentFile::markBeside(const QString &filePath) {
    // Beside the file, as "<file>.restoring"; none for a document with no file.
    if (filePath.isEmpty())
        return {};
    const QString path = filePath + QStringLiteral(".restoring");
    return {[path] { return QFileInfo::exists(path) ? std::optional<QByteArray>(platform::readFile(path).value_or(QByteArray()))
                                                    : std::nullopt; },
            [path](const QByteArray &bytes) {
                QString why;
                if (!ensurePrivateDir(QFileInfo(path).absolutePath(), &why) || !writeFileAtomic(path, bytes, &why)) {
                    qCWarning(lcStore, "%s could not be written: %s", qPrintable(path), qPrintable(why));
                    return false;
                }
                return true;
            },
            [path] { QFile::remove(path); }};
}

namespace {
// The user's folder, and the file in it; empty when the id cannot name a folder. The path is
// fixed even when the folder cannot be made now; reads and writes then fail on their own.
QString userFolderPath(const QString &userId) {
    const std::optional<QString> name = userFolderName(userId);
    return name ? applicationSupportDir() + QStringLiteral("/users/") + *name : QString();
}
QString inFolder(const QString &folder, const QString &fileName) {
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}
}  // namespace

DocumentFile::DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord)
    : m_folder(userFolderPath(userId)), m_filePath(inFolder(m_folder, fileName)),
      m_copy(QStringLiteral("backup.") + mirrorWord + userId, userId, markBeside(m_filePath)) {
    if (!m_folder.isEmpty())
        userFolder(userId);
    init();
}

DocumentFile::DocumentFile(const At &at)
    : m_folder(at.filePath.isEmpty() ? QString() : QFileInfo(at.filePath).absolutePath()), m_filePath(at.filePath),
      m_copy(at.mirrorAccount, QString(), markBeside(at.filePath)) {
    init();
}

void DocumentFile::init() {
    m_copy.setName(m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName());
    m_copy.setTell([this](Meanwhile outcome) { reportLoadProblem(outcome); });
}

DocumentFile::~DocumentFile() {
    if (m_copy.awaitingCopy() && !m_told)
        reportLoadProblem(Meanwhile::Restoring);
}

std::optional<QByteArray> DocumentFile::readFile() const {
    if (m_filePath.isEmpty())
        return std::nullopt;
    return platform::readFile(m_filePath);
}

FileRead DocumentFile::readFileForLoad() {
    m_unreadableReason.clear();
    m_told = false;
    m_copy.beginLoad();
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


void DocumentFile::noteChange(const std::function<void(QJsonObject &)> &edit) {
    m_copy.editRestoringNote(edit);
    if (m_keptUnmerged || unreadable())
        edit(m_keptNote);
}

namespace {
// What a .kept file carries ahead of the document's own members, in a copy's stamp (see
// KeychainCopy::stamped).
const QString meanwhileKey = QStringLiteral("meanwhile");
const QString joinedKey = QStringLiteral("joined");
}  // namespace

QByteArray DocumentFile::fileHash(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<DocumentFile::Kept> DocumentFile::readKept() {
    m_keptNote = {};
    m_joinedFile.clear();
    m_keptUnmerged = false;
    const std::optional<QByteArray> bytes = keptPath().isEmpty() ? std::nullopt : platform::readFile(keptPath());
    if (!bytes)
        return std::nullopt;
    const QJsonObject stamp = KeychainCopy::copyMerged(*bytes);
    Kept kept{KeychainCopy::copyBody(*bytes), stamp.value(meanwhileKey).toObject(), stamp.value(joinedKey).toString().toLatin1()};
    m_keptNote = kept.meanwhile;
    return kept;
}

DocumentFile::KeptIs DocumentFile::keptAgainst(const Kept &kept, bool fileRead, const QByteArray &fileBytes) {
    if (!fileRead) {
        // Still the newest the user has; said, so that they know where their changes go.
        const QString shown = QStringLiteral("The changes kept beside it while it couldn't be read are shown");
        m_told = true;
        if (unreadable())
            StoreProblems::instance()->reportUnreadable(
                m_filePath, m_unreadableReason, shown + QStringLiteral(" meanwhile."),
                false, keptChangesText());
        else if (m_damaged)
            StoreProblems::instance()->reportDamaged(m_filePath, m_setAsidePath, shown + QStringLiteral(" in its place."));
        else
            m_told = false;  // gone: the next save puts them in its place
        return KeptIs::Newest;
    }
    if (fileBytes == kept.body) {
        // A save of the joined document reached the file; only the leftover went unremoved.
        QFile::remove(keptPath());
        m_keptNote = {};
        return KeptIs::InFile;
    }
    // The file was brought in before, and the save that writes it cut short.
    if (!kept.joined.isEmpty() && kept.joined == fileHash(fileBytes))
        return KeptIs::Newest;
    qCInfo(lcStore, "%s can be read again; what was kept beside it while it could not is brought together with it",
           qPrintable(m_filePath));
    return KeptIs::ToJoin;
}

bool DocumentFile::writeBeside(const QByteArray &bytes, QString *why) {
    QJsonObject stamp;
    if (!m_keptNote.isEmpty())
        stamp.insert(meanwhileKey, m_keptNote);
    if (!m_joinedFile.isEmpty())
        stamp.insert(joinedKey, QString::fromLatin1(m_joinedFile));
    return writeFileAtomic(keptPath(), KeychainCopy::stamped(bytes, QString(), stamp), why);
}

bool DocumentFile::write(const QByteArray &bytes, QString *error) {
    // While the file cannot be read, nothing goes over it: the bytes are kept beside it, where
    // the next load finds them; so too while the file holds what they do not yet.
    const bool beside = m_keptUnmerged || (unreadable() && !unreadableGone());
    QString why;
    bool written = false;
    if (!m_folder.isEmpty() && !QFileInfo::exists(m_folder))
        ensurePrivateDir(m_folder, &why);
    if (m_filePath.isEmpty())
        why = QStringLiteral("The user id cannot name a folder");
    else if (m_keptInPlace && !beside)
        why = QStringLiteral("The damaged file there could not be moved aside, so it is not written over");
    else if (!m_copy.beforeWrite())
        // Written without it, a start after a quit would take the document alone and write
        // over the copy it has not read.
        why = QStringLiteral("The mark that keeps the backup copy from being written over couldn't be saved");
    else if (beside)
        written = writeBeside(bytes, &why);
    else {
        // The file just brought in: first beside it, saying so, so that a start after a quit
        // between the two writes does not bring it in twice (water counted twice).
        if (!m_joinedFile.isEmpty() && !writeBeside(bytes, &why))
            qCWarning(lcStore, "%s could not be written: %s", qPrintable(keptPath()), qPrintable(why));
        written = writeFileAtomic(m_filePath, bytes, &why);
    }
    m_copy.documentWritten(written);
    if (written) {
        StoreProblems::instance()->clear(QStringLiteral("save:") + m_filePath, savedTitle(), savedText());
        // What was kept beside is in the file now.
        if (!beside) {
            if (QFileInfo::exists(keptPath()))
                QFile::remove(keptPath());
            m_keptNote = {};
            m_joinedFile.clear();
        }
        return true;
    }
    if (!m_ownerTellsFailedWrites)
        reportUnsaved(why);
    if (error)
        *error = why;
    return false;
}

QString DocumentFile::savedTitle() {
    return QStringLiteral("Your changes are saved");
}

QString DocumentFile::savedText() const {
    return QStringLiteral("The changes that couldn't be saved before are saved to %1 now.")
        .arg(m_filePath.isEmpty() ? QStringLiteral("your data folder") : m_filePath);
}

QString DocumentFile::keptChangesText() const {
    return QStringLiteral("Nothing is saved over the file; changes made meanwhile are saved beside it, "
                          "in %1, so they are back after a restart too.")
        .arg(keptPath());
}

void DocumentFile::reportUnsaved(const QString &reason) {
    m_copy.documentWritten(false);
    if (unreadable())
        return;  // told at the load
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
    if (update && meanwhile == Meanwhile::Restoring)
        return;
    m_told = true;
    StoreProblems *problems = StoreProblems::instance();
    QString instead;
    if (unreadable()) {
        switch (meanwhile) {
        case Meanwhile::CopyShown: instead = QStringLiteral("The backup copy is shown meanwhile."); break;
        case Meanwhile::NoCopy:
            instead = m_noCopyText.isEmpty() ? QStringLiteral("There is no backup copy, so this part of the app starts empty meanwhile.")
                                             : m_noCopyText;
            break;
        case Meanwhile::CopyUnusable:
            instead = QStringLiteral("The backup copy couldn't be used either, so this part of the app starts empty meanwhile.");
            break;
        case Meanwhile::CopyFailed: instead = copyFailedText(); break;
        case Meanwhile::CopyKept: instead = QStringLiteral("This part of the app starts empty meanwhile."); break;
        case Meanwhile::Restoring: instead = restoringText(); break;
        case Meanwhile::NoKeyring: instead = noKeyringText(); break;
        }
        // Changes made meanwhile are kept beside the file (see write()), which a later start
        // reads while the file still cannot be.
        problems->reportUnreadable(m_filePath, m_unreadableReason, instead, update, keptChangesText());
        return;
    }
    switch (meanwhile) {
    case Meanwhile::CopyShown:
        instead = m_copyRecoveryText.isEmpty() ? QStringLiteral("The backup copy is shown in its place.") : m_copyRecoveryText;
        break;
    case Meanwhile::NoCopy:
        instead = m_noCopyText.isEmpty() ? QStringLiteral("There is no backup copy, so this part of the app starts empty.") : m_noCopyText;
        break;
    case Meanwhile::CopyUnusable:
        instead = QStringLiteral("The backup copy couldn't be used either, so this part of the app starts empty.");
        break;
    case Meanwhile::CopyFailed: instead = copyFailedText(); break;
    case Meanwhile::CopyKept: instead = QStringLiteral("This part of the app starts empty."); break;
    case Meanwhile::Restoring: instead = restoringText(); break;
    case Meanwhile::NoKeyring: instead = noKeyringText(); break;
    }
    problems->reportDamaged(m_filePath, m_setAsidePath, instead, update);
}

QString DocumentFile::copyFailedText() {
    return QStringLiteral("The keyring couldn't read the backup copy yet. It is asked again until it answers, nothing is "
                          "written over the copy meanwhile, and what you add meanwhile is kept.");
}

QString DocumentFile::noKeyringText() {
    return QStringLiteral("No keyring answers in this session, so this part of the app starts without its backup copy; "
                          "the copy is brought back, with what you add meanwhile, at the next start that has a keyring.");
}

QString DocumentFile::restoringText() {
    return QStringLiteral("The backup copy waits on the keyring; it is brought back as soon as the keyring answers, "
                          "and what you add meanwhile is kept.");
}

void DocumentFile::setKeptAside() {
    const QString path = setAsideDamaged(keptPath());
    qCWarning(lcStore, "%s did not decode; kept as %s", qPrintable(keptPath()), qPrintable(path));
    m_keptNote = {};
    StoreProblems::instance()->reportDamaged(
        keptPath(), path,
        QStringLiteral("It held the changes made while %1 couldn't be read, so they are not shown.")
            .arg(QFileInfo(m_filePath).fileName()));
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
