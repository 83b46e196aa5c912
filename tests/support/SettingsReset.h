#pragma once
// Empties a settings store's file between tests. Writes still waiting are saved first (they
// would otherwise come back with the store's next save); then the file goes, and the store,
// which re-reads a file that changed on disk, finds it missing.
#include "platform/settings/Settings.h"

#include <QFile>

namespace testsupport {

inline void emptySettings(platform::SettingsStore &store) {
    store.flush();
    QFile::remove(store.filePath());
}

}  // namespace testsupport
