#pragma once
// The platform library's log lines, one category per area, so that one area can be turned up
// on its own: QT_LOGGING_RULES="brimlow.store.debug=true".
#include <QLoggingCategory>

namespace platform {
Q_DECLARE_LOGGING_CATEGORY(lcConfig)         // brimlow.config: the configuration file, the clock override
Q_DECLARE_LOGGING_CATEGORY(lcStore)          // brimlow.store: documents in the user's folder
Q_DECLARE_LOGGING_CATEGORY(lcSettings)       // brimlow.settings: the settings files
Q_DECLARE_LOGGING_CATEGORY(lcNet)            // brimlow.net: connections and their certificates
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)       // brimlow.keychain
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)  // brimlow.notifications: the scheduled notifications
Q_DECLARE_LOGGING_CATEGORY(lcModules)        // brimlow.modules: modules loaded on first use
Q_DECLARE_LOGGING_CATEGORY(lcUrl)            // brimlow.url: addresses handed to the browser
}  // namespace platform
