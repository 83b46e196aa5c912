/*
 * Builds the app's configuration in layers and keeps one copy of it for the whole process. The
 * first get() builds it through load(), which starts from the built-in values, lays the usable
 * keys of config.json over them and then the environment variables that are set. Later calls to
 * get() return the stored copy without looking at the file or the environment again, until
 * reload() builds a fresh one and puts it in its place. One mutex guards the stored copy and the
 * flag that says it has been built.
 */
#include "platform/data/JsonDocument.h"
#include "platform/settings/Config.h"

#include "platform/Logging.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace platform {
namespace {

// A configuration is a few hundred bytes.
constexpr qint64 maxConfigBytes = qint64(1) << 20;

struct State {
    QMutex mutex;
    // Set only after `config` has been filled, both under `mutex`, so a caller that finds it true
    // has a complete configuration.
    bool loaded = false;
    AppConfig config;
};

// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive at once.
State &state() {
    static State s;
    return s;
}

// The lowest layer. Fields not set here, such as supabaseUrl, extraCaFile and the classifier's
// two, stay empty unless the file or the environment fills them.
AppConfig defaults() {
    AppConfig c;
    c.backendBaseUrl = QUrl(QStringLiteral(BRIMLOW_DEFAULT_BACKEND_URL));
    c.probeUrl = QUrl(QStringLiteral(BRIMLOW_DEFAULT_PROBE_URL));
    c.websiteUrl = QUrl(QStringLiteral(BRIMLOW_DEFAULT_WEBSITE_URL));
    c.shortcutsStoreUrl = QUrl(QStringLiteral("https://apps.apple.com/app/shortcuts/id915249334"));
    c.appGroupId = QStringLiteral(BRIMLOW_DEFAULT_APP_GROUP_ID);
    c.openFoodFactsHost = QStringLiteral("world.openfoodfacts.org");
    c.anthropicBaseUrl = QUrl(QStringLiteral("https://api.anthropic.com"));
    c.shortVersion = QStringLiteral(BRIMLOW_SHORT_VERSION);
    c.buildVersion = QStringLiteral(BRIMLOW_BUILD_VERSION);
    // The client token and the Supabase key have no built-in value.
    return c;
}

// Keeps an unset variable apart from one set to nothing. The first leaves the field alone, while
// the second overrides it: an empty BRIMLOW_CLASSIFIER_MODEL clears a model named in the file.
std::optional<QString> envText(const char *name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

AppConfig load() {
    AppConfig c = defaults();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Set before the read because `tell` names this path, and kept in the result whether or not a
    // file is there.
    c.configFilePath = dir + QStringLiteral("/config.json");

    // Read as the stores read their files: never waiting on a pipe or device in its place, and
    // never more than a configuration can hold. It is the installer's file, so it is never
    // moved or written; whatever keeps it from being used is told, and the built-in values
    // stand meanwhile.
    const FileRead read = readWholeFile(c.configFilePath, maxConfigBytes);
    const auto tell = [&c](const QString &reason) {
        qCWarning(lcConfig, "Configuration file %s is not used: %s", qPrintable(c.configFilePath), qPrintable(reason));
        StoreProblems::instance()->report(
            QStringLiteral("config:") + c.configFilePath, QStringLiteral("The configuration couldn't be read"),
            QStringLiteral("%1 couldn't be used. The reason: %2. The app runs with its built-in configuration "
                           "meanwhile. It is at %3.")
                .arg(QFileInfo(c.configFilePath).fileName(), reason, c.configFilePath));
    };
    // A missing file matches neither branch: having none is normal, so nothing is reported.
    if (read.status == FileRead::Unreadable || read.status == FileRead::TooLarge) {
        tell(read.reason);
    } else if (read.status == FileRead::Read) {
        const std::optional<QJsonObject> doc = platform::parseJsonObject(read.bytes);
        if (!doc) {
            // The file may hold secrets: name the file, never its text.
            tell(QStringLiteral("It is not a JSON object"));
        } else {
            const QJsonObject o = *doc;
            // An absent or null key leaves the target as it was, and so does a value of another
            // type, which is logged by key only since the value may be a secret. An empty text
            // does replace it.
            auto text = [&o](const char *key, QString &target) {
                const QJsonValue v = o.value(QLatin1String(key));
                if (v.isString())
                    target = v.toString();
                else if (!v.isUndefined() && !v.isNull())
                    qCWarning(lcConfig, "Configuration key %s is not a text; ignoring it", key);
            };
            // `s` stays null when text() took nothing, and the default URL is then kept instead of
            // being overwritten with an empty one.
            auto url = [&text](const char *key, QUrl &target) {
                QString s;
                text(key, s);
                if (!s.isNull())
                    target = QUrl(s);
            };
            // Key names are matched exactly, including case, so the mixed styles below must stay
            // as they are for existing files to be read.
            url("backendBaseURL", c.backendBaseUrl);
            text("clientToken", c.clientToken);
            url("probeURL", c.probeUrl);
            url("websiteURL", c.websiteUrl);
            url("shortcutsStoreURL", c.shortcutsStoreUrl);
            text("SupabaseURL", c.supabaseUrl);
            text("SupabaseAnonKey", c.supabaseAnonKey);
            text("AppGroupID", c.appGroupId);
            text("CFBundleShortVersionString", c.shortVersion);
            text("CFBundleVersion", c.buildVersion);
            text("extraCAFile", c.extraCaFile);
            text("openFoodFactsHost", c.openFoodFactsHost);
            url("anthropicBaseURL", c.anthropicBaseUrl);
            text("classifierModel", c.classifierModel);
            text("classifierLabels", c.classifierLabels);
        }
    }

    // Runs last, and also when the file was missing or refused, so the environment wins: with
    // "a.onnx" in the file and "b.onnx" in BRIMLOW_CLASSIFIER_MODEL, the model is "b.onnx".
    for (const Config::EnvironmentKey &key : Config::environmentKeys()) {
        if (auto v = envText(key.name))
            key.set(c, *v);
    }
    return c;
}

}  // namespace

namespace Config {

// The two version fields and configFilePath have no entry, so no variable can change them.
std::span<const EnvironmentKey> environmentKeys() {
    using C = AppConfig;
    // Static because the returned span only points at the array. The lambdas capture nothing,
    // which lets them convert to the plain function pointers of EnvironmentKey.
    static const EnvironmentKey keys[] = {
        {"BRIMLOW_BACKEND_URL", [](C &c, const QString &v) { c.backendBaseUrl = QUrl(v); },
         [](const C &c) { return c.backendBaseUrl.toString(); }},
        {"BRIMLOW_CLIENT_TOKEN", [](C &c, const QString &v) { c.clientToken = v; },
         [](const C &c) { return c.clientToken; }},
        {"BRIMLOW_PROBE_URL", [](C &c, const QString &v) { c.probeUrl = QUrl(v); },
         [](const C &c) { return c.probeUrl.toString(); }},
        {"BRIMLOW_WEBSITE_URL", [](C &c, const QString &v) { c.websiteUrl = QUrl(v); },
         [](const C &c) { return c.websiteUrl.toString(); }},
        {"BRIMLOW_SHORTCUTS_STORE_URL", [](C &c, const QString &v) { c.shortcutsStoreUrl = QUrl(v); },
         [](const C &c) { return c.shortcutsStoreUrl.toString(); }},
        {"BRIMLOW_SUPABASE_URL", [](C &c, const QString &v) { c.supabaseUrl = v; },
         [](const C &c) { return c.supabaseUrl; }},
        {"BRIMLOW_SUPABASE_ANON_KEY", [](C &c, const QString &v) { c.supabaseAnonKey = v; },
         [](const C &c) { return c.supabaseAnonKey; }},
        {"BRIMLOW_APP_GROUP_ID", [](C &c, const QString &v) { c.appGroupId = v; },
         [](const C &c) { return c.appGroupId; }},
        {"BRIMLOW_EXTRA_CA_FILE", [](C &c, const QString &v) { c.extraCaFile = v; },
         [](const C &c) { return c.extraCaFile; }},
        {"BRIMLOW_OPEN_FOOD_FACTS_HOST", [](C &c, const QString &v) { c.openFoodFactsHost = v; },
         [](const C &c) { return c.openFoodFactsHost; }},
        {"BRIMLOW_ANTHROPIC_URL", [](C &c, const QString &v) { c.anthropicBaseUrl = QUrl(v); },
         [](const C &c) { return c.anthropicBaseUrl.toString(); }},
        {"BRIMLOW_CLASSIFIER_MODEL", [](C &c, const QString &v) { c.classifierModel = v; },
         [](const C &c) { return c.classifierModel; }},
        {"BRIMLOW_CLASSIFIER_LABELS", [](C &c, const QString &v) { c.classifierLabels = v; },
         [](const C &c) { return c.classifierLabels; }},
    };
    return keys;
}

// The reference is to the shared copy itself, so one kept across a reload() shows the new values.
const AppConfig &get() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.loaded) {
        // The mutex is held during the load, so threads arriving together load once. It isn't
        // recursive: nothing load() calls may come back to get() on this thread.
        s.config = load();
        s.loaded = true;
    }
    return s.config;
}

void reload() {
    State &s = state();
    // Loaded before the mutex is taken, so get() needn't wait for the file to be read. Only the
    // swap below is locked.
    AppConfig fresh = load();
    QMutexLocker lock(&s.mutex);
    s.config = std::move(fresh);
    s.loaded = true;
}

}  // namespace Config
}  // namespace platform
