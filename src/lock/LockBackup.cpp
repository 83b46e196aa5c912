#include "lock/LockBackup.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "lockrules/AppGroup.h"
#include "lockrules/LockSettings.h"
#include "platform/secrets/Keychain.h"

#include <QJsonObject>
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
// A read of the copy has not answered: no save may write over it before it is taken up.
std::atomic_bool restoring = false;
}  // namespace

void save() {
    using namespace lockrules;
    if (restoring)
        return;  // saved once the copy has answered
    Snapshot s;
    s.enabledAt = LockSettings::enabledAt();
    s.credited = LockSettings::creditedLockStart();
    s.strongLock = LockSettings::flag(LockSettings::strongKey);
    // Queued for the keychain's worker: every start saves, and nothing should wait on the
    // keyring for a copy (a later read of the account already sees the queued bytes).
    platform::Keychain::mirror(s.toJson(), QString::fromLatin1(account));
}

void prefetchIfNeeded() {
    if (!lockrules::LockSettings::enabledAt())
        platform::Keychain::prefetch(QString::fromLatin1(account));
}

namespace {
void restore(const Snapshot &s) {
    using namespace lockrules;
    LockSettings::setEnabledAt(s.enabledAt);
    if (!LockSettings::creditedLockStart())
        LockSettings::setCreditedLockStart(s.credited);
    if (s.strongLock)
        LockSettings::setFlag(LockSettings::strongKey, *s.strongLock);
}
}  // namespace

void restoreIfNeeded(QObject *context, std::function<void()> restoredLate) {
    using namespace lockrules;
    if (LockSettings::enabledAt())
        return;
    const QString name = QString::fromLatin1(account);
    const platform::Keychain::Peek copy = platform::Keychain::peek(name);
    if (!copy.known) {
        if (!context)
            return;
        restoring = true;
        platform::Keychain::read(name, context, [restoredLate = std::move(restoredLate)](const std::optional<QByteArray> &bytes) {
            restoring = false;
            const std::optional<Snapshot> s = bytes ? Snapshot::fromJson(*bytes) : std::nullopt;
            const std::optional<QDateTime> counted = LockSettings::enabledAt();
            const bool earlier = s && s->enabledAt && (!counted || *s->enabledAt < *counted);
            if (earlier)
                restore(*s);
            save();
            if (earlier && restoredLate)
                restoredLate();
        });
        return;
    }
    if (!copy.value)
        return;
    if (const std::optional<Snapshot> s = Snapshot::fromJson(*copy.value))
        restore(*s);
}

}  // namespace lock::LockBackup
