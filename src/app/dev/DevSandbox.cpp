#include "app/dev/DevSandbox.h"

#include "platform/secrets/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QDir>
#include <QFile>

namespace app {

DevSandbox::DevSandbox() : m_dir(QDir::tempPath() + QStringLiteral("/brimlow-dev-XXXXXX")) {
    if (!m_dir.isValid())
        return;
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const struct { const char *var; QString path; } folders[] = {
        {"HOME", home},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
    };
    for (const auto &f : folders) {
        QDir().mkpath(f.path);
        qputenv(f.var, QFile::encodeName(f.path));
    }
    // Qt warns without a runtime folder; a private one when the session has none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString run = m_dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    }
    // Without a session bus, libdbus would start one for the X display (and services on it)
    // that outlive this process; these modes need none.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychain>());
}

}  // namespace app
