#include "lockrules/AppGroup.h"

#include "lockrules/Logging.h"
#include "platform/data/UserFolder.h"
#include "platform/settings/Config.h"

#include <QFileInfo>
#include <QMutex>

namespace lockrules::AppGroup {
namespace {

struct State {
    QMutex mutex;
    platform::SettingsStore *store = nullptr;
    QString configured;  // the configured id `store` was resolved for
    QList<platform::SettingsStore *> earlier;  // resolved for earlier ids, kept
};

// Never destroyed: the stores resolved here live as long as the process.
State &state() {
    static State *const s = new State;
    return *s;
}

QString stripSuffix(QString id, const QString &suffix) {
    if (id.endsWith(suffix))
        id.chop(suffix.size());
    return id;
}

platform::SettingsStore *resolve(const QString &configured) {
    const QStringList ids = candidateIds(configured, bundleIdentifier());
    for (const QString &id : ids) {
        const QString folder = platform::appGroupFolder(id);
        if (folder.isEmpty())
            continue;
        // The platform's own app-group store already sits on the configured group's file;
        // share it so every reader in this process hears the same change notifications.
        if (id == configured)
            return &platform::SettingsStore::appGroup();
        return new platform::SettingsStore(folder + QStringLiteral("/settings.json"));
    }
    qCWarning(lcLock, "AppGroup: no usable app group; the lock settings stay with this program only");
    return &platform::SettingsStore::standard();
}

}  // namespace

QString bundleIdentifier() {
    return QStringLiteral("app.brimlow");
}

QStringList candidateIds(const QString &configured, const QString &bundleId) {
    QStringList ids;
    if (!configured.isEmpty())
        ids.append(configured);
    if (!bundleId.isEmpty()) {
        const QString base = stripSuffix(stripSuffix(bundleId, QStringLiteral(".monitor")),
                                         QStringLiteral(".shield"));
        const QString derived = QStringLiteral("group.") + base;
        if (!ids.contains(derived))
            ids.append(derived);
    }
    return ids;
}

platform::SettingsStore &defaults() {
    const QString configured = platform::Config::get().appGroupId;
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.store || s.configured != configured) {
        // A store resolved for an earlier id is kept: references to it stay valid.
        if (s.store)
            s.earlier.append(s.store);
        s.store = resolve(configured);
        s.configured = configured;
    }
    return *s.store;
}

QString folder() {
    return QFileInfo(defaults().filePath()).absolutePath();
}

}  // namespace lockrules::AppGroup
