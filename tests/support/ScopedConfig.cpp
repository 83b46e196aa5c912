#include "support/ScopedConfig.h"

#include <QtGlobal>

namespace testsupport {
namespace {

using platform::AppConfig;

struct Key {
    const char *name;
    QString (*text)(const AppConfig &);
};

// Every key Config reads from the environment.
const Key keys[] = {
    {"BRIMLOW_BACKEND_URL", [](const AppConfig &c) { return c.backendBaseUrl.toString(); }},
    {"BRIMLOW_CLIENT_TOKEN", [](const AppConfig &c) { return c.clientToken; }},
    {"BRIMLOW_PROBE_URL", [](const AppConfig &c) { return c.probeUrl.toString(); }},
    {"BRIMLOW_WEBSITE_URL", [](const AppConfig &c) { return c.websiteUrl.toString(); }},
    {"BRIMLOW_SHORTCUTS_STORE_URL", [](const AppConfig &c) { return c.shortcutsStoreUrl.toString(); }},
    {"BRIMLOW_SUPABASE_URL", [](const AppConfig &c) { return c.supabaseUrl; }},
    {"BRIMLOW_SUPABASE_ANON_KEY", [](const AppConfig &c) { return c.supabaseAnonKey; }},
    {"BRIMLOW_APP_GROUP_ID", [](const AppConfig &c) { return c.appGroupId; }},
    {"BRIMLOW_EXTRA_CA_FILE", [](const AppConfig &c) { return c.extraCaFile; }},
    {"BRIMLOW_OPEN_FOOD_FACTS_HOST", [](const AppConfig &c) { return c.openFoodFactsHost; }},
    {"BRIMLOW_ANTHROPIC_URL", [](const AppConfig &c) { return c.anthropicBaseUrl.toString(); }},
    {"BRIMLOW_CLASSIFIER_MODEL", [](const AppConfig &c) { return c.classifierModel; }},
    {"BRIMLOW_CLASSIFIER_LABELS", [](const AppConfig &c) { return c.classifierLabels; }},
};

}  // namespace

ScopedConfig::ScopedConfig(const AppConfig &config) {
    for (const Key &key : keys) {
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
    for (const Key &key : keys)
        qputenv(key.name, key.text(config).toUtf8());
    platform::Config::reload();
}

}  // namespace testsupport
