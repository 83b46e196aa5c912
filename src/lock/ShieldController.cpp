/*
 * Builds the full-lock shield and hands it to a managed-settings store. lockedSettings() joins the
 * fixed list of sites with the always-open apps read from the lock settings at that moment, and
 * apply() passes the result to whichever store it is given, so a test can supply its own. store()
 * provides the shared file-backed one.
 */
#include "lock/ShieldController.h"

#include "lockrules/LockSettings.h"

#include <QMutex>
#include <memory>

namespace lock::ShieldController {

const QStringList &blockedSites() {
    static const QStringList sites{
        QStringLiteral("tiktok.com"),     QStringLiteral("youtube.com"),   QStringLiteral("youtu.be"),
        QStringLiteral("instagram.com"),  QStringLiteral("reddit.com"),    QStringLiteral("x.com"),
        QStringLiteral("twitter.com"),    QStringLiteral("snapchat.com"),  QStringLiteral("twitch.tv"),
        QStringLiteral("kick.com"),       QStringLiteral("netflix.com"),   QStringLiteral("facebook.com"),
        QStringLiteral("pinterest.com"),  QStringLiteral("discord.com"),   QStringLiteral("roblox.com"),
        QStringLiteral("9gag.com"),       QStringLiteral("tumblr.com"),    QStringLiteral("threads.net"),
        QStringLiteral("primevideo.com"), QStringLiteral("disneyplus.com"),
    };
    return sites;
}

ShieldSettings lockedSettings() {
    ShieldSettings s;
    s.shieldAllCategories = true;
    // Only the chosen apps stay open: chosen categories and web domains are still shielded.
    s.exceptApplications = lockrules::LockSettings::allowedSelection().applicationTokens;
    s.webFilterAuto = true;
    s.blockedDomains = blockedSites();
    s.denyAppRemoval = true;
    return s;
}

ManagedSettingsStore &store() {
    static QMutex mutex;
    static std::unique_ptr<FileManagedSettingsStore> instance;
    // Covers the creation, so two threads get the same instance. The folder is resolved on that
    // first call and stays fixed afterwards.
    QMutexLocker lock(&mutex);
    if (!instance)
        instance = std::make_unique<FileManagedSettingsStore>(storeName, ScreenTimePaths::managedSettingsFolder());
    return *instance;
}

void apply(ManagedSettingsStore &target) {
    // The settings are rebuilt on each call, so a changed selection reaches the store at the next
    // apply().
    target.apply(lockedSettings());
}

}  // namespace lock::ShieldController
