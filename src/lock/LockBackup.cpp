#include "lock/LockBackup.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "lockrules/AppGroup.h"
#include "platform/data/KeychainCopy.h"
#include "lockrules/LockSettings.h"
#include "lockrules/Logging.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <memory>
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
using platform::KeychainCopy;
using lockrules::AppGroup::defaults;

// The restoring mark lives in the lock's own settings, the document it stands beside: a
// flag, and the note (earlier builds kept a flag for the strong lock chosen meanwhile).
const QString restoringKey = QStringLiteral("lock.restoring");
const QString noteKey = QStringLiteral("lock.restoring.note");
const QString strongChosenKey = QStringLiteral("lock.restoring.strongChosen");
const QString strongChosen = QStringLiteral("strongChosen");

KeychainCopy::MarkPlace markInSettings() {
    return {[]() -> std::optional<QByteArray> {
                if (!defaults().contains(restoringKey))
                    return std::nullopt;
                if (const std::optional<QString> note = defaults().stringValue(noteKey))
                    return note->toUtf8();
                if (defaults().boolValue(strongChosenKey))
                    return platform::JsonWriter::write(QJsonObject{{strongChosen, true}});
                return QByteArrayLiteral("restoring\n");
            },
            [](const QByteArray &bytes) {
                return defaults().setValues({{restoringKey, true}, {noteKey, QString::fromUtf8(bytes)}});
            },
            [] {
                defaults().remove(restoringKey);
                defaults().remove(noteKey);
                defaults().remove(strongChosenKey);
            }};
}

// The copy of this run's lock, and what a late answer is heard by.
struct Backup {
    KeychainCopy copy{QString::fromLatin1(account), QString(), markInSettings()};
    bool strongAsRestored = false;  // the strong lock as the restore left it: a change is the user's
    std::function<void()> restoredLate;
};

std::unique_ptr<Backup> &current() {
    static std::unique_ptr<Backup> backup;
    return backup;
}

// A new one for each start's restore, so that a restore of an earlier lock manager is over.
Backup &freshBackup() {
    static const bool hooked = [] {
        qAddPostRoutine([] { current().reset(); });  // its keychain answers end with the app
        return true;
    }();
    Q_UNUSED(hooked);
    current() = std::make_unique<Backup>();
    return *current();
}

Backup &backup() {
    return current() ? *current() : freshBackup();
}

Snapshot settingsNow() {
    using namespace lockrules;
    Snapshot s;
    s.enabledAt = LockSettings::enabledAt();
    s.credited = LockSettings::creditedLockStart();
    s.strongLock = LockSettings::flag(LockSettings::strongKey);
    return s;
}

// Takes the copy's lock when it began earlier than the one counted (which a start stamps
// when it finds none); the credit only where there is none; the strong lock unless it was
// chosen meanwhile. Run again on its own result, it gives the same.
bool restore(const Snapshot &s, const QJsonObject &note) {
    using namespace lockrules;
    const std::optional<QDateTime> counted = LockSettings::enabledAt();
    if (counted && !(s.enabledAt && *s.enabledAt < *counted))
        return false;
    LockSettings::setEnabledAt(s.enabledAt);
    if (!LockSettings::creditedLockStart())
        LockSettings::setCreditedLockStart(s.credited);
    if (s.strongLock && !note.value(strongChosen).toBool())
        LockSettings::setFlag(LockSettings::strongKey, *s.strongLock);
    return true;
}
// The user's switch of the strong lock, kept with the mark while the restore is unfinished.
void noteStrongChosen(Backup &b) {
    b.copy.editRestoringNote([](QJsonObject &note) { note.insert(strongChosen, true); });
    if (!b.copy.beforeWrite())
        qCWarning(lockrules::lcLock, "The lock's restoring mark could not be written");
}
}  // namespace

void setStrongLock(bool on) {
    using namespace lockrules;
    Backup &b = backup();
    // A strong lock switched while the copy may still hold the other is kept at a later merge:
    // noted with the mark before the switch is stored, so that a kill between loses nothing.
    if (on != b.strongAsRestored)
        noteStrongChosen(b);
    LockSettings::setFlag(LockSettings::strongKey, on);
    save();
}

void save() {
    using namespace lockrules;
    Backup &b = backup();
    // A strong lock switched by other means than setStrongLock() is noted too, if late.
    if (LockSettings::flag(LockSettings::strongKey) != b.strongAsRestored)
        noteStrongChosen(b);
    // Queued for the keychain's worker (flushed at quit): every start saves, and nothing waits
    // on the keyring for a copy. While the copy has not answered it is held, never written over.
    b.copy.mirror(settingsNow().toJson());
}

void prefetchIfNeeded() {
    if (!lockrules::LockSettings::enabledAt() || markInSettings().read())
        platform::Keychain::prefetch(QString::fromLatin1(account));
}

void restoreIfNeeded(QObject *context, std::function<void()> restoredLate) {
    using namespace lockrules;
    Backup &b = freshBackup();
    b.restoredLate = std::move(restoredLate);
    b.strongAsRestored = LockSettings::flag(LockSettings::strongKey);
    b.copy.beginLoad();
    // The lock's own state is there when a lock was counted; the copy is asked for when it was
    // not (a fresh installation) or when an earlier run left the mark.
    const std::optional<Snapshot> counted = LockSettings::enabledAt() ? std::optional<Snapshot>(settingsNow()) : std::nullopt;
    const auto decode = [](const QByteArray &bytes) { return Snapshot::fromJson(bytes); };
    Backup *self = &b;
    const auto lateCopy = [self](std::optional<Snapshot> &&copy) {
        const bool restored = copy && restore(*copy, self->copy.mergeNote());
        self->strongAsRestored = LockSettings::flag(LockSettings::strongKey);
        save();
        if (restored && self->restoredLate)
            self->restoredLate();
    };
    const std::optional<Snapshot> loaded =
        b.copy.load<Snapshot>(counted, false, decode, context, context ? std::function<void(std::optional<Snapshot> &&)>(lateCopy) : nullptr);
    if (b.copy.restoreUnfinished()) {
        // The start stamps a lock of its own next: the mark goes first (also when no keyring
        // answers this run, for the next start that has one).
        if (!b.copy.beforeWrite())
            qCWarning(lockrules::lcLock, "The lock's restoring mark could not be written");
        return;
    }
    if (loaded && !counted) {
        restore(*loaded, b.copy.mergeNote());
        b.strongAsRestored = LockSettings::flag(LockSettings::strongKey);
    }
    // The copy is written anew with the start's save.
}

}  // namespace lock::LockBackup
