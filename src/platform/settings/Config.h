#pragma once
// The app's configuration: what an Info.plist and build settings carry on a phone.
// Read from <AppConfigLocation>/config.json (keys as named below), then overridden by the
// environment (BRIMLOW_<KEY in upper snake case>, e.g. BRIMLOW_CLIENT_TOKEN), with the CMake
// cache defaults underneath. The client token and keys have no built-in value and are never
// logged.
#include <QString>
#include <QUrl>
#include <span>

namespace platform {

struct AppConfig {
    QUrl backendBaseUrl;      // "backendBaseURL"     env BRIMLOW_BACKEND_URL
    QString clientToken;      // "clientToken"        env BRIMLOW_CLIENT_TOKEN
    QUrl probeUrl;            // "probeURL"           env BRIMLOW_PROBE_URL
    QUrl websiteUrl;          // "websiteURL"         env BRIMLOW_WEBSITE_URL
    QUrl shortcutsStoreUrl;   // "shortcutsStoreURL"  env BRIMLOW_SHORTCUTS_STORE_URL: the
                              // store page of Apple's Shortcuts app
    QString supabaseUrl;      // "SupabaseURL"        env BRIMLOW_SUPABASE_URL
    QString supabaseAnonKey;  // "SupabaseAnonKey"    env BRIMLOW_SUPABASE_ANON_KEY
    QString appGroupId;       // "AppGroupID"         env BRIMLOW_APP_GROUP_ID
    QString shortVersion;     // "CFBundleShortVersionString"
    QString buildVersion;     // "CFBundleVersion"
    QString extraCaFile;      // "extraCAFile"        env BRIMLOW_EXTRA_CA_FILE: a PEM file of
                              // authorities trusted in addition to the system's
    QString openFoodFactsHost;  // "openFoodFactsHost"  env BRIMLOW_OPEN_FOOD_FACTS_HOST: a host
                                // name only, for the product lookup of scanned barcodes
    QUrl anthropicBaseUrl;    // "anthropicBaseURL"   env BRIMLOW_ANTHROPIC_URL: https only
    QString classifierModel;  // "classifierModel"    env BRIMLOW_CLASSIFIER_MODEL: an ONNX image
                              // classifier for the food guesser; empty: none
    QString classifierLabels; // "classifierLabels"   env BRIMLOW_CLASSIFIER_LABELS: its labels,
                              // one per line in the model's output order
    QString configFilePath;   // where the file was looked for
};

namespace Config {
const AppConfig &get();
// Re-reads file and environment (tests, or after the file changed).
void reload();

// The environment keys that override the file, each with the field it sets (from the text of
// the variable) and reads back.
struct EnvironmentKey {
    const char *name;
    void (*set)(AppConfig &config, const QString &value);
    QString (*get)(const AppConfig &config);
};
std::span<const EnvironmentKey> environmentKeys();
}  // namespace Config

}  // namespace platform
