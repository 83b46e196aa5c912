#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"

#include "platform/Logging.h"
#include "platform/secrets/Keychain.h"

#include <QFileInfo>

namespace platform {

DocumentFile::DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord)
    : m_mirrorAccount(QStringLiteral("backup.") + mirrorWord + userId) {
    if (const std::optional<QString> name = userFolderName(userId)) {
        // The path is fixed even when the folder cannot be made now; reads and writes then
        // fail on their own.
        m_folder = applicationSupportDir() + QStringLiteral("/users/") + *name;
        m_filePath = m_folder + QLatin1Char('/') + fileName;
        userFolder(userId);
    }
}

std::optional<QByteArray> DocumentFile::readFile() const {
    if (m_filePath.isEmpty())
        return std::nullopt;
    return platform::readFile(m_filePath);
}

FileRead DocumentFile::readFileForLoad() {
    m_unreadableReason.clear();
    m_wroteSinceLoad = false;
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

DocumentFile::MirrorPeek DocumentFile::peekMirror() {
    const Keychain::Peek peek = Keychain::peek(m_mirrorAccount);
    return {peek.known, peek.value};
}

void DocumentFile::readMirrorLater(QObject *context, std::function<bool(const QByteArray &, bool)> adopt) {
    Keychain::read(m_mirrorAccount, context, [this, adopt = std::move(adopt)](const std::optional<QByteArray> &bytes) {
        // What this store saved meanwhile stands; a good copy it never saw is kept as it is.
        const bool take = !m_wroteSinceLoad;
        const bool decoded = bytes && adopt(*bytes, take);
        if (!decoded || take)
            Keychain::releaseCopy(m_mirrorAccount);
        reportLoadProblem(decoded && take);
    });
}

bool DocumentFile::write(const QByteArray &bytes, QString *error) {
    if (unreadable() && !unreadableGone()) {
        // Told once already, at the load.
        if (error)
            *error = QStringLiteral("The file couldn't be read, so it is not written over");
        return false;
    }
    QString why;
    bool written = false;
    if (m_filePath.isEmpty())
        why = QStringLiteral("The user id cannot name a folder");
    else if (m_keptInPlace)
        why = QStringLiteral("The damaged file there could not be moved aside, so it is not written over");
    else
        written = writeFileAtomic(m_filePath, bytes, &why);
    if (written) {
        m_wroteSinceLoad = true;
        StoreProblems::instance()->clear(QStringLiteral("save:") + m_filePath);
        return true;
    }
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

void DocumentFile::reportLoadProblem(bool fromCopy) const {
    StoreProblems *problems = StoreProblems::instance();
    if (unreadable()) {
        problems->reportUnreadable(m_filePath, m_unreadableReason,
                                   fromCopy ? QStringLiteral("The backup copy is shown meanwhile.")
                                            : QStringLiteral("This part of the app starts empty meanwhile."));
        return;
    }
    if (!m_damaged)
        return;
    const QString instead = !fromCopy                       ? QStringLiteral("There is no backup copy, so this part of the app starts empty.")
                            : m_copyRecoveryText.isEmpty() ? QStringLiteral("The backup copy is shown in its place.")
                                                           : m_copyRecoveryText;
    if (m_keptInPlace) {
        problems->report(QStringLiteral("damaged:") + m_filePath, QStringLiteral("A data file was damaged"),
                         QStringLiteral("%1 couldn't be read. %2 The file couldn't be moved aside, so it stays at "
                                        "%3 and nothing is saved over it.")
                             .arg(QFileInfo(m_filePath).fileName(), instead, m_filePath));
    } else {
        problems->reportDamaged(m_filePath, m_setAsidePath, instead);
    }
}

void DocumentFile::mirror(const QByteArray &bytes) const {
    if (unreadable())
        return;
    Keychain::mirror(bytes, m_mirrorAccount);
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
