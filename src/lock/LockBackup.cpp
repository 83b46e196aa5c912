#include "lock/LockBackup.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "lockrules/AppGroup.h"
#include "platform/data/DocumentFile.h"
#include "lockrules/LockSettings.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace lock::LockBackup {
namespace {

// 2001-01-01 00:00:00 UTC, the reference date of the stored seconds.
const qint64 referenceMs = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

double toReference(const QDateTime &t) {
    return double(t.toMSecsSinceEpoch() - referenceMs) / 1000.0;
}

std::optional<QDateTime> fromReference(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(referenceMs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// False when the value is present but not of the wanted type.
bool readDate(const QJsonObject &o, const char *key, std::optional<QDateTime> *out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    *out = fromReference(v.toDouble());
    return out->has_value();
}

}  // namespace

QByteArray Snapshot::toJson() const {
    QJsonObject o;
    if (enabledAt)
        o.insert(QStringLiteral("enabledAt"), toReference(*enabledAt));
    if (credited)
        o.insert(QStringLiteral("credited"), toReference(*credited));
    if (strongLock)
        o.insert(QStringLiteral("strongLock"), *strongLock);
    return platform::JsonWriter::write(o);
}

std::optional<Snapshot> Snapshot::fromJson(const QByteArray &bytes) {
    const std::optional<QJsonObject> doc = platform::parseJsonObject(bytes);
    if (!doc)
        return std::nullopt;
    const QJsonObject o = *doc;
    Snapshot s;
    if (!readDate(o, "enabledAt", &s.enabledAt) || !readDate(o, "credited", &s.credited))
        return std::nullopt;
    const QJsonValue strong = o.value(QLatin1String("strongLock"));
    if (strong.isBool())
        s.strongLock = strong.toBool();
    else if (!strong.isUndefined() && !strong.isNull())
        return std::nullopt;
    return s;
}

namespace {
// The copy has not answered: no save may write over it before it is taken up. Kept in the
// settings too, so that a start after a quit takes it up again (the lock then counted from a
// stamp of that run), with whether the strong lock was chosen meanwhile.
std::atomic_bool restoring = false;
std::atomic_bool strongWhenRestoreBegan = false;
const QString restoringKey = QStringLiteral("lock.restoring");
const QString strongChosenKey = QStringLiteral("lock.restoring.strongChosen");

void setMarked(bool marked) {
    using namespace lockrules;
    if (marked) {
        AppGroup::defaults().setValue(restoringKey, true);
    } else {
        AppGroup::defaults().remove(restoringKey);
        AppGroup::defaults().remove(strongChosenKey);
    }
}
}  // namespace

void save() {
    using namespace lockrules;
    if (restoring) {
        // Saved once the copy has answered; a strong lock switched meanwhile stays as chosen.
        if (LockSettings::flag(LockSettings::strongKey) != strongWhenRestoreBegan)
            AppGroup::defaults().setValue(strongChosenKey, true);
        return;
    }
    Snapshot s;
    s.enabledAt = LockSettings::enabledAt();
    s.credited = LockSettings::creditedLockStart();
    s.strongLock = LockSettings::flag(LockSettings::strongKey);
    // Queued for the keychain's worker: every start saves, and nothing should wait on the
    // keyring for a copy (a later read of the account already sees the queued bytes). The
    // mark goes once this copy, which holds what was brought together, is written.
    const bool marked = LockSettings::flag(restoringKey);
    platform::Keychain::mirror(s.toJson(), QString::fromLatin1(account), QCoreApplication::instance(), [marked](bool written) {
        if (written && marked && !restoring)
            setMarked(false);
    });
}

void prefetchIfNeeded() {
    if (!lockrules::LockSettings::enabledAt() || lockrules::LockSettings::flag(restoringKey))
        platform::Keychain::prefetch(QString::fromLatin1(account));
}

namespace {
// Takes the copy's lock when it began earlier than the one counted (which a start stamps
// when it finds none); the credit only where there is none; the strong lock unless it was
// chosen meanwhile. Run again on its own result, it gives the same.
bool restore(const Snapshot &s, bool strongChosen) {
    using namespace lockrules;
    const std::optional<QDateTime> counted = LockSettings::enabledAt();
    if (counted && !(s.enabledAt && *s.enabledAt < *counted))
        return false;
    LockSettings::setEnabledAt(s.enabledAt);
    if (!LockSettings::creditedLockStart())
        LockSettings::setCreditedLockStart(s.credited);
    if (s.strongLock && !strongChosen)
        LockSettings::setFlag(LockSettings::strongKey, *s.strongLock);
    return true;
}

void askForCopy(QPointer<QObject> context, std::function<void()> restoredLate, int failures) {
    if (!context)
        return;
    platform::Keychain::lookUp(QString::fromLatin1(account), context, [context, restoredLate, failures](const platform::Keychain::Item &item) {
        using namespace lockrules;
        if (item.failed) {
            // Not "no copy": the copy is not written over, and it is asked again.
            QTimer::singleShot(platform::DocumentFile::retryAfterMs(failures), context, [context, restoredLate, failures] { askForCopy(context, restoredLate, failures + 1); });
            return;
        }
        restoring = false;
        const std::optional<Snapshot> s = item.value ? Snapshot::fromJson(*item.value) : std::nullopt;
        const bool restored = s && restore(*s, LockSettings::flag(strongChosenKey));
        if (item.noKeyring)
            setMarked(false);  // no copy can exist
        else
            save();
        if (restored && restoredLate)
            restoredLate();
    });
}
}  // namespace

void restoreIfNeeded(QObject *context, std::function<void()> restoredLate) {
    using namespace lockrules;
    restoring = false;  // a restore of an earlier lock manager is over
    const bool marked = LockSettings::flag(restoringKey);
    if (LockSettings::enabledAt() && !marked)
        return;
    const QString name = QString::fromLatin1(account);
    const platform::Keychain::Peek copy = platform::Keychain::peek(name);
    if (copy.noKeyring) {
        setMarked(false);
        return;
    }
    if (!copy.known || copy.failed) {
        if (!context)
            return;
        restoring = true;
        strongWhenRestoreBegan = LockSettings::flag(LockSettings::strongKey);
        setMarked(true);
        askForCopy(context, std::move(restoredLate), 0);
        return;
    }
    if (const std::optional<Snapshot> s = copy.value ? Snapshot::fromJson(*copy.value) : std::nullopt)
        restore(*s, LockSettings::flag(strongChosenKey));
    // The mark goes with the next copy written (the start's save).
}

}  // namespace lock::LockBackup
