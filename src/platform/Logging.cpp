/*
 * Defines the logging categories used by the platform sources; each string is the name that a
 * QT_LOGGING_RULES filter matches, so renaming one silences existing rules.
 */
#include "platform/Logging.h"

namespace platform {
Q_LOGGING_CATEGORY(lcConfig, "brimlow.config")
Q_LOGGING_CATEGORY(lcStore, "brimlow.store")
Q_LOGGING_CATEGORY(lcSettings, "brimlow.settings")
Q_LOGGING_CATEGORY(lcNet, "brimlow.net")
Q_LOGGING_CATEGORY(lcKeychain, "brimlow.keychain")
Q_LOGGING_CATEGORY(lcNotifications, "brimlow.notifications")
Q_LOGGING_CATEGORY(lcModules, "brimlow.modules")
Q_LOGGING_CATEGORY(lcUrl, "brimlow.url")
}  // namespace platform
