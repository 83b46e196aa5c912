#pragma once
// The shield applied while the user is locked under the full lock, in the managed-settings
// store "tacklewise": every application category except the always-open apps, the adult
// filter plus the blocked sites, and no app removal.
#include "lock/ScreenTime.h"

#include <QStringList>

namespace lock::ShieldController {

inline const QString storeName = QStringLiteral("tacklewise");

// The web domains blocked while locked, in order.
const QStringList &blockedSites();

// The settings apply() writes for the current always-open selection.
ShieldSettings lockedSettings();

// The app's own store "tacklewise" in the app group folder, made on first use.
ManagedSettingsStore &store();

void apply(ManagedSettingsStore &store);

}  // namespace lock::ShieldController
