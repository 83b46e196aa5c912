#pragma once
// The app's configuration as a test needs it, through the environment the app reads it from:
// every BRIMLOW_* key is set from the given configuration (set but empty for an empty field,
// so no config.json the test did not write can show through) and the configuration is read
// anew. On destruction the environment is as before and read anew again.
// The versions and the file's path have no environment key: a test that needs them writes
// config.json in its own folder.
#include "platform/settings/Config.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

namespace testsupport {

class ScopedConfig {
public:
    explicit ScopedConfig(const platform::AppConfig &config);
    ~ScopedConfig();
    ScopedConfig(const ScopedConfig &) = delete;
    ScopedConfig &operator=(const ScopedConfig &) = delete;

    // Another configuration for the rest of the scope.
    void set(const platform::AppConfig &config);

private:
    QList<std::pair<const char *, std::optional<QByteArray>>> m_before;
};

}  // namespace testsupport
