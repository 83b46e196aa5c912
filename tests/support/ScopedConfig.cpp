/*
 * Remembers the value of each environment key, overwrites them from a given configuration and has
 * it read anew, then undoes both when the object goes.
 */
#include "support/ScopedConfig.h"

#include <QtGlobal>

namespace testsupport {

using platform::AppConfig;
using platform::Config::EnvironmentKey;
using platform::Config::environmentKeys;

ScopedConfig::ScopedConfig(const AppConfig &config) {
    for (const EnvironmentKey &key : environmentKeys()) {
        // An unset variable is kept as nullopt, apart from one set but empty, so that the
        // destructor unsets it instead of leaving it empty.
        m_before.append({key.name, qEnvironmentVariableIsSet(key.name) ? std::optional(qgetenv(key.name))
                                                                       : std::nullopt});
    }
    set(config);
}

ScopedConfig::~ScopedConfig() {
    for (const auto &[name, value] : std::as_const(m_before)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    platform::Config::reload();
}

void ScopedConfig::set(const AppConfig &config) {
    for (const EnvironmentKey &key : environmentKeys())
        qputenv(key.name, key.get(config).toUtf8());
    platform::Config::reload();
}

}  // namespace testsupport
