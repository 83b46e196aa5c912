#pragma once
// Shared set-up of the sign-in tests: a private data folder, an in-memory keychain, fresh
// settings, recorded haptics and, for network tests, the app trusting the test server.
#include "platform/desktop/Haptics.h"
#include "platform/settings/Config.h"
#include "platform/time/Clock.h"
#include "support/PlatformRecorders.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "platform/data/UserFolder.h"
#include "platform/net/Network.h"
#include "platform/settings/Settings.h"
#include "support/ScopedConfig.h"
#include "support/SettingsReset.h"
#include "support/TestHttpsServer.h"

#include <QCoroTask>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace fixture {

struct Env {
    std::shared_ptr<platform::InMemoryKeychain> keychain = std::make_shared<platform::InMemoryKeychain>();
    std::shared_ptr<platform::RecordingHaptics> haptics = std::make_shared<platform::RecordingHaptics>();
    std::optional<testsupport::ScopedConfig> config;

    // Call from init(): every test starts with no files, no keychain items and no settings.
    void reset(const platform::AppConfig &configuration = {}) {
        QStandardPaths::setTestModeEnabled(true);
        testsupport::emptySettings(platform::SettingsStore::standard());
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        keychain = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(keychain);
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
        configure(configuration);
        platform::Clock::setSource({});
    }

    // Another configuration for the rest of the test.
    void configure(const platform::AppConfig &configuration) { config.emplace(configuration); }

    // A configuration that trusts `server` and points the backend at it.
    static platform::AppConfig configFor(const TestHttpsServer &server) {
        platform::AppConfig c;
        c.backendBaseUrl = server.baseUrl();
        c.clientToken = QStringLiteral("Abcdefghijklmnopqrstuvwxyz012345");
        c.extraCaFile = server.caFile();
        c.websiteUrl = QUrl(QStringLiteral("https://steadfell.example"));
        return c;
    }
};

// Trusts the server's authority for every connection (after Env::configure).
inline void trust() { platform::reloadNetworkTrust(); }

// Runs a task to completion on the event loop.
template <typename T>
T wait(QCoro::Task<T> &&task) {
    return QCoro::waitFor(std::move(task));
}
inline void wait(QCoro::Task<> &&task) { QCoro::waitFor(std::move(task)); }

inline TestHttpsServer::Reply json(int status, const QByteArray &body) {
    TestHttpsServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

// Makes file writes beyond `bytes` fail while alive (works as root, where a read-only folder
// would not stop a write).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old); }

private:
    rlimit old{};
};

}  // namespace fixture
