#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"

#include "platform/Logging.h"
#include "platform/secrets/Keychain.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace platform {

namespace {
// A keyring that has not answered for the copy this long keeps the user waiting: they are told.
constexpr int tellRestoringAfterMs = 1500;
}  // namespace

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
    m_markWritten = restoringMarked();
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
}

bool DocumentFile::restoringMarked() const {
    return !m_filePath.isEmpty() && QFileInfo::exists(markerPath());
}

void DocumentFile::restoreLater(QObject *context, std::function<bool(const QByteArray &)> adopt) {
    m_restoring = true;
    qCInfo(lcStore, "%s: the keychain copy has not answered yet; it is not written over until it has",
           qPrintable(m_mirrorAccount));
    // Whatever the answer, it comes after the store has what load() returned.
    auto sync = std::make_shared<bool>(true);
    Keychain::lookUp(m_mirrorAccount, context, [this, context, sync, adopt = std::move(adopt)](const Keychain::Item &item) {
        auto answered = [this, adopt, item] {
            if (!m_restoring)
                return;
            if (item.failed) {
                // Nobody can say what the keyring holds: the copy stays as it is for this run,
                // and the next start asks again.
                reportLoadProblem(CopyFailed);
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
    // A keyring that keeps the user waiting: the problem is told now, as it stands.
    QTimer::singleShot(tellRestoringAfterMs, context, [this] {
        if (m_restoring)
            reportLoadProblem(Restoring);
    });
}

void DocumentFile::endRestoring(Meanwhile outcome) {
    m_restoring = false;
    if (std::optional<QByteArray> held = std::exchange(m_heldCopy, std::nullopt); held && outcome != CopyShown)
        sendCopy(*held);  // there is no copy to keep
    // With a copy on its way, the mark goes when it is written (sendCopy).
    if (m_copiesSent == m_restoreEndedAt)
        clearRestoringMark();
    reportLoadProblem(outcome);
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
    if (m_restoring && !m_markWritten && !m_filePath.isEmpty()) {
        // Before the file holds anything of this run: a start after a quit restores too.
        QString why;
        m_markWritten = writeFileAtomic(markerPath(), QByteArrayLiteral("restoring\n"), &why);
        if (!m_markWritten)
            qCWarning(lcStore, "%s could not be written: %s", qPrintable(markerPath()), qPrintable(why));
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
        case NoCopy: instead = QStringLiteral("There is no backup copy, so this part of the app starts empty meanwhile."); break;
        case CopyFailed: instead = QStringLiteral("The backup copy couldn't be read either, so this part of the app starts empty meanwhile."); break;
        case CopyKept: instead = QStringLiteral("This part of the app starts empty meanwhile."); break;
        case Restoring: instead = restoringText(); break;
        }
        problems->reportUnreadable(m_filePath, m_unreadableReason, instead, update);
        return;
    }
    switch (meanwhile) {
    case CopyShown:
        instead = m_copyRecoveryText.isEmpty() ? QStringLiteral("The backup copy is shown in its place.") : m_copyRecoveryText;
        break;
    case NoCopy: instead = QStringLiteral("There is no backup copy, so this part of the app starts empty."); break;
    case CopyFailed: instead = QStringLiteral("The backup copy couldn't be read, so this part of the app starts empty for now."); break;
    case CopyKept: instead = QStringLiteral("This part of the app starts empty."); break;
    case Restoring: instead = restoringText(); break;
    }
    problems->reportDamaged(m_filePath, m_setAsidePath, instead, update);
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

void DocumentFile::sendCopy(const QByteArray &bytes) {
    const quint64 serial = ++m_copiesSent;
    Keychain::mirror(bytes, m_mirrorAccount, &m_life, [this, serial](bool written) {
        // Only a copy sent after the last restore holds all that it brought together.
        if (written && !m_restoring && serial > m_restoreEndedAt)
            clearRestoringMark();
    });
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
