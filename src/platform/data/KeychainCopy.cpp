#include "platform/data/KeychainCopy.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace platform {

namespace {
// A keyring that has not answered for the copy this long keeps the user waiting: they are told.
constexpr int tellRestoringAfterMs = 1500;

const QString markIdKey = QStringLiteral("backup.mark");

// Told once in a run, whichever document learns it first.
void tellNoKeyring() {
    StoreProblems::instance()->report(
        QStringLiteral("no-keyring"), QStringLiteral("No backup copies are kept"),
        QStringLiteral("No keyring answers in this session, so the app keeps no backup copies of your data in it "
                       "until one does. Your data files are kept as usual, and copies already in the keyring are "
                       "brought back at the next start that has one."));
}

// The copies sent of each marked-until-copied document, by whichever of its owners sent them:
// a copy heard written after its owner has gone clears the mark only when none was sent since.
QHash<QString, quint64> &latestCopies() {
    static QHash<QString, quint64> latest;  // main thread only
    return latest;
}
}  // namespace

KeychainCopy::KeychainCopy(QString account, QString owner, MarkPlace mark)
    : m_account(std::move(account)), m_owner(std::move(owner)), m_mark(std::move(mark)) {}

QByteArray KeychainCopy::markBytes(const QJsonObject &note, const QString &markId) {
    if (note.isEmpty() && markId.isEmpty())
        return QByteArrayLiteral("restoring\n");
    QJsonObject o = note;
    if (!markId.isEmpty())
        o.insert(markIdKey, markId);
    return JsonWriter::write(o);
}

QJsonObject KeychainCopy::markNote(const QByteArray &bytes, QString *markId) {
    QJsonObject note = parseJsonObject(bytes).value_or(QJsonObject());
    if (markId)
        *markId = note.value(markIdKey).toString();
    note.remove(markIdKey);
    return note;
}

bool KeychainCopy::markStoredNow() const {
    return m_mark.read && m_mark.read().has_value();
}

void KeychainCopy::beginLoad() {
    m_awaitingCopy = false;
    m_waitsForKeyring = false;
    m_documentBehind = false;
    m_heldCopy.reset();
    m_loadedFromCopy = false;
    m_failedReads = 0;
    m_mergeNote.reset();
    const std::optional<QByteArray> mark = m_mark.read ? m_mark.read() : std::nullopt;
    m_markInPlace = mark.has_value();
    m_markId.clear();
    m_note = mark ? markNote(*mark, &m_markId) : QJsonObject();
    m_noteWritten = true;
}

void KeychainCopy::clearRestoringMark() {
    if ((m_markInPlace || markStoredNow()) && m_mark.remove)
        m_mark.remove();
    m_markInPlace = false;
    m_note = {};
    m_markId.clear();
    m_noteWritten = true;
}

void KeychainCopy::setRestoringNote(const QJsonObject &note) {
    if (!restoreUnfinished() || note == m_note)
        return;
    m_note = note;
    m_noteWritten = false;
}

void KeychainCopy::editRestoringNote(const std::function<void(QJsonObject &)> &edit) {
    if (!restoreUnfinished())
        return;
    QJsonObject note = m_note;
    edit(note);
    setRestoringNote(note);
}

void KeychainCopy::noteId(QJsonObject &note, const QString &key, const QUuid &id) {
    const QString text = id.toString(QUuid::WithoutBraces).toUpper();
    QJsonArray ids = note.value(key).toArray();
    if (!ids.contains(text))
        ids.append(text);
    note.insert(key, ids);
}

bool KeychainCopy::writeMark() {
    if (!m_mark.write)
        return false;
    // The restore the mark stands for, so that a copy can say which merge it holds.
    if (m_markId.isEmpty())
        m_markId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!m_mark.write(markBytes(m_note, m_markId)))
        return false;
    m_noteWritten = true;
    return true;
}

bool KeychainCopy::beforeWrite() {
    if ((m_awaitingCopy || m_waitsForKeyring || m_markedUntilCopied) && !m_markInPlace) {
        m_markInPlace = writeMark();
        return m_markInPlace;
    }
    if (m_markInPlace && !m_noteWritten)
        return writeMark();
    return true;
}

void KeychainCopy::noKeyring() {
    // A keyring that does not answer in this run may hold the copy all the same (no session
    // bus, a daemon that did not start): only its "no such item" ends a restore. The mark and
    // its note stay (or are written before the document is), for the next start with a keyring.
    m_awaitingCopy = false;
    m_waitsForKeyring = true;
    tellNoKeyring();
    tell(NoKeyring);
    if (m_restoreEnded)
        m_restoreEnded();
}

void KeychainCopy::restoreLater(QObject *context, bool lost, std::function<bool(const std::optional<QByteArray> &)> adopt) {
    m_awaitingCopy = true;
    // A missing document is every new user's: only one that has lost something is news.
    if (lost || m_markInPlace)
        qCInfo(lcStore, "%s: the keychain copy has not answered yet; it is not written over until it has",
               qPrintable(m_account));
    askForCopy(context, std::move(adopt));
    // A keyring that keeps the user waiting: the problem is told now, as it stands.
    QTimer::singleShot(tellRestoringAfterMs, context, [this, life = QPointer<QObject>(&m_life)] {
        if (life && m_awaitingCopy)
            tell(Restoring);
    });
}

void KeychainCopy::askForCopy(QObject *context, std::function<bool(const std::optional<QByteArray> &)> adopt) {
    // Whatever the answer, it comes after the owner has what load() returned; and never once
    // this copy is gone, whatever outlives it.
    auto sync = std::make_shared<bool>(true);
    const QPointer<QObject> life(&m_life);
    Keychain::readItem(m_account, context, [this, context, life, sync, adopt](const Keychain::Item &item) {
        auto answered = [this, context, life, adopt, item] {
            if (!life || !m_awaitingCopy)
                return;
            if (item.noKeyring) {
                noKeyring();
                return;
            }
            if (item.failed) {
                // Not "no copy": nobody can say what the keyring holds. The copy is not written
                // over, the user hears that it could not be read yet, and it is asked again.
                tell(CopyFailed);
                const int wait = retryAfterMs(m_failedReads++);
                qCInfo(lcStore, "%s: the keychain copy could not be read; asked again in %d s", qPrintable(m_account),
                       wait / 1000);
                QTimer::singleShot(wait, &m_life, [this, context, adopt, ctx = QPointer<QObject>(context)] {
                    if (m_awaitingCopy && ctx)
                        askForCopy(context, adopt);
                });
                return;
            }
            m_awaitingCopy = false;  // the owner's save below writes the copy again
            m_restoreEndedAt = m_copiesSent;
            const bool decoded = adopt(item.value);
            endRestoring(decoded ? CopyShown : item.value ? CopyUnusable : NoCopy);
        };
        if (*sync)
            QMetaObject::invokeMethod(context, answered, Qt::QueuedConnection);
        else
            answered();
    });
    *sync = false;
}

void KeychainCopy::endRestoring(Outcome outcome) {
    m_awaitingCopy = false;
    if (std::optional<QByteArray> held = std::exchange(m_heldCopy, std::nullopt); held && outcome != CopyShown)
        sendCopy(*held);  // there is no copy to keep
    // With a copy on its way, the mark goes when it is written (sendCopy).
    if (m_copiesSent == m_restoreEndedAt && !m_documentBehind)
        clearRestoringMark();
    tell(outcome);
    if (m_restoreEnded)
        m_restoreEnded();
}

bool KeychainCopy::markMayGo(quint64 serial) const {
    // Only a copy sent after the last restore holds all that it brought together, only the
    // latest holds all that was written, and the document must hold it too.
    return !m_awaitingCopy && !m_waitsForKeyring && !m_documentBehind && serial > m_restoreEndedAt
        && serial == m_copiesSent;
}

void KeychainCopy::mirror(const QByteArray &bytes) {
    if (m_awaitingCopy || m_waitsForKeyring) {
        m_heldCopy = bytes;
        return;
    }
    sendCopy(bytes);
}

void KeychainCopy::sendCopy(const QByteArray &bytes) {
    const quint64 serial = ++m_copiesSent;
    // After a merge, the copy says which of the note it holds: a merge again after a quit
    // that left the mark adds only the rest.
    QJsonObject merged;
    if (m_markInPlace && !m_note.isEmpty() && !m_markId.isEmpty())
        merged = QJsonObject{{QStringLiteral("mark"), m_markId}, {QStringLiteral("note"), m_note}};
    const QByteArray copy = stamped(bytes, m_owner, merged);
    if (!m_markedUntilCopied) {
        Keychain::mirror(copy, m_account, &m_life, [this, serial](bool written) {
            if (written && markMayGo(serial))
                clearRestoringMark();
        });
        return;
    }
    const quint64 overall = ++latestCopies()[m_account];
    const QPointer<QObject> life(&m_life);
    Keychain::mirror(copy, m_account, QCoreApplication::instance(),
                     [this, life, serial, account = m_account, remove = m_mark.remove, overall](bool written) {
                         if (!written || latestCopies().value(account) != overall)
                             return;
                         if (!life) {
                             if (remove)
                                 remove();  // its owner quit before the keyring took it
                         } else if (markMayGo(serial)) {
                             clearRestoringMark();
                         }
                     });
}

namespace {
// The members a copy carries ahead of the document: "backup.owner" and "backup.merged".
const QByteArray ownerKey = QByteArrayLiteral("\"backup.owner\":");
const QByteArray mergedKey = QByteArrayLiteral("\"backup.merged\":");

// One past the end of the JSON string or object starting at `at`, or -1.
qsizetype valueEnd(const QByteArray &bytes, qsizetype at) {
    if (at >= bytes.size() || (bytes[at] != '"' && bytes[at] != '{'))
        return -1;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = at; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;  // an escaped character, a quote say
            else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

struct Stamp {
    QByteArray owner;   // the JSON string, or empty
    QByteArray merged;  // the JSON object, or empty
    qsizetype bodyAt = -1;  // where the document's own members begin; -1: no stamp
};

// The stamp members a copy opens with, in the order stamped() writes them.
Stamp readStamp(const QByteArray &copy) {
    Stamp stamp;
    if (!copy.startsWith('{'))
        return stamp;
    qsizetype at = 1;
    for (const QByteArray *key : {&ownerKey, &mergedKey}) {
        if (copy.mid(at, key->size()) != *key)
            continue;
        const qsizetype start = at + key->size();
        const qsizetype end = valueEnd(copy, start);
        if (end < 0 || (key == &ownerKey) != (copy[start] == '"'))
            return stamp.bodyAt < 0 ? Stamp{} : stamp;
        (key == &ownerKey ? stamp.owner : stamp.merged) = copy.mid(start, end - start);
        stamp.bodyAt = end < copy.size() && copy[end] == ',' ? end + 1 : end;
        at = stamp.bodyAt;
    }
    return stamp;
}
}  // namespace

int KeychainCopy::retryAfterMs(int failures) {
    constexpr int first = 1000;
    constexpr int longest = 60000;
    return std::min(longest, first << std::clamp(failures, 0, 6));
}

QByteArray KeychainCopy::stamped(const QByteArray &bytes, const QString &owner, const QJsonObject &merged) {
    if ((owner.isEmpty() && merged.isEmpty()) || !bytes.startsWith('{'))
        return bytes;
    QByteArray out = QByteArrayLiteral("{");
    if (!owner.isEmpty()) {
        // The id as a JSON string, written by the app's writer.
        const QByteArray list = JsonWriter::write(QJsonArray{owner});
        out += ownerKey + list.mid(1, list.size() - 2) + ',';
    }
    if (!merged.isEmpty())
        out += mergedKey + JsonWriter::write(merged) + ',';
    const QByteArray rest = bytes.mid(1);
    if (rest.trimmed().startsWith('}'))
        out.chop(1);
    return out + rest;
}

QByteArray KeychainCopy::copyBody(const QByteArray &copy) {
    const Stamp stamp = readStamp(copy);
    if (stamp.bodyAt < 0)
        return copy;
    return QByteArrayLiteral("{") + copy.mid(stamp.bodyAt);
}

std::optional<QString> KeychainCopy::copyOwner(const QByteArray &copy) {
    const Stamp stamp = readStamp(copy);
    if (stamp.owner.isEmpty())
        return std::nullopt;
    const std::optional<QJsonArray> ids = parseJsonArray(QByteArrayLiteral("[") + stamp.owner + QByteArrayLiteral("]"));
    if (!ids || ids->size() != 1 || !ids->at(0).isString())
        return std::nullopt;
    return ids->at(0).toString();
}

QJsonObject KeychainCopy::copyMerged(const QByteArray &copy) {
    const Stamp stamp = readStamp(copy);
    return stamp.merged.isEmpty() ? QJsonObject() : parseJsonObject(stamp.merged).value_or(QJsonObject());
}

QJsonObject KeychainCopy::noteLess(const QJsonObject &note, const QJsonObject &held) {
    QJsonObject out = note;
    for (auto it = note.constBegin(); it != note.constEnd(); ++it) {
        const QJsonValue had = held.value(it.key());
        if (it->isDouble() && had.isDouble())
            out.insert(it.key(), it->toDouble() - had.toDouble());
        else if (it->isObject() && had.isObject())
            out.insert(it.key(), noteLess(it->toObject(), had.toObject()));
    }
    return out;
}

QJsonObject KeychainCopy::noteBeyond(const QByteArray &copy) const {
    const QJsonObject merged = copyMerged(copy);
    if (m_markId.isEmpty() || merged.value(QStringLiteral("mark")).toString() != m_markId)
        return m_note;
    return noteLess(m_note, merged.value(QStringLiteral("note")).toObject());
}

std::optional<QByteArray> KeychainCopy::ownCopy(const QByteArray &copy) {
    const std::optional<QString> owner = copyOwner(copy);
    if (owner && *owner != m_owner) {
        qCWarning(lcStore, "%s holds another user's copy; it is not used", qPrintable(m_account));
        StoreProblems::instance()->report(
            QStringLiteral("other-owner:") + m_account, QStringLiteral("A backup copy belongs to another account"),
            QStringLiteral("The backup copy in the keyring for %1 belongs to another account, so it is not used here. "
                           "Your own changes are copied there from now on.")
                .arg(m_name.isEmpty() ? m_account : m_name));
        return std::nullopt;
    }
    return copyBody(copy);
}

}  // namespace platform
