#pragma once
// Shared by the lock tests: a private home for every file the code under test writes, a
// fixed time zone and local times written as text.
#include "lockrules/AppGroup.h"
#include "lockrules/LockSettings.h"
#include "platform/settings/Config.h"
#include "platform/settings/Settings.h"
#include "platform/time/Calendar.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <ctime>
#include <memory>

namespace locktest {

inline void useZone(const QByteArray &tz) {
    qputenv("TZ", tz);
    ::tzset();
}

// HOME and the XDG folders point into a temporary folder for the life of the object, so
// settings, the app group and the configuration are the test's own. Made before anything
// opens the settings, which keep their files' places for the process.
class IsolatedHome {
public:
    IsolatedHome() {
        const QString root = dir.path();
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
        QDir().mkpath(root + QStringLiteral("/runtime"));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        platform::Config::reload();
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

// The start of every lock test: the fixed zone (Europe/Amsterdam, whose daylight-saving
// switches the cases use) and a private home, which the test keeps for its whole run.
inline std::unique_ptr<IsolatedHome> setUpProcess() {
    useZone("Europe/Amsterdam");
    return std::make_unique<IsolatedHome>();
}

// "2026-03-10 17:00:00" in the current zone.
inline QDateTime local(const char *text) {
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(t.date(), t.time(), platform::Calendar::zone());
}

inline QDateTime local(const QString &text) {
    return local(text.toLatin1().constData());
}

// Empty text: absent.
inline std::optional<QDateTime> maybeLocal(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    return local(text);
}

inline void clearLockSettings() {
    using namespace lockrules::LockSettings;
    auto &store = lockrules::AppGroup::defaults();
    for (const QString &key : {enabledAtKey, creditedKey, strongKey, allowedSelectionKey, bypassKey, forceLockKey,
                               QStringLiteral("lock.restoring"), QStringLiteral("lock.restoring.strongChosen"),
                               QStringLiteral("lock.restoring.note")})
        if (store.value(key).isValid())
            store.remove(key);
}

}  // namespace locktest
