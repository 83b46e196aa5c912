#pragma once
// A signed-in long-time user in a private home, for the benchmarks that start the shell:
// a saved session and a problems document of 200 sections, 5,000 problems and 3,000 proofs
// (or, with `small`, an onboarded document without sections or proofs, to tell the cost of
// the document's size from the rest of start-up). Onboarded, today's message already seen,
// so the first frame is the shell itself.
#include "BigDocument.h"
#include "accounts/AppUser.h"
#include "goals/DailyMessages.h"
#include "platform/data/UserFolder.h"
#include "platform/settings/Settings.h"
#include "problems/ProblemStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

// Points this process's home and XDG folders into `home`; call before the application
// object exists, so that every path resolves there.
inline void useHome(const QString &home) {
    const char *const vars[][2] = {
        {"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_STATE_HOME", "/.local/state"},
    };
    for (const auto &v : vars)
        qputenv(v[0], QFile::encodeName(home + QString::fromLatin1(v[1])));
}

// The same, with no session bus (the keychain answers "absent" at once; without any address,
// D-Bus would try to start a bus through the X display and the keychain read would wait for
// its time-out, about 3 s) and, unless one is given, a runtime folder of its own.
inline void useHomeWithoutBus(const QTemporaryDir &home) {
    useHome(home.path());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("no-bus"))));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString run = home.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    }
}

// Writes the user's session and document into the home this process points at.
inline bool prepareLongTimeUser(bool small, qint64 *documentBytes) {
    const accounts::AppUser user{QStringLiteral("local-bench"), QStringLiteral("bench@example.com"), false};
    // The settings copy of the session, as left when the keychain write failed.
    if (!platform::SettingsStore::standard().setValue(QString::fromLatin1(accounts::SessionStore::key),
                                                      accounts::SessionStore::encode(user, std::nullopt)))
        return false;
    goals::DailyMessages::markShown();
    problems::UserData document;
    document.onboarded = true;
    const std::optional<QByteArray> bytes = (small ? document : bigDocument()).encode();
    if (!bytes)
        return false;
    *documentBytes = bytes->size();
    const QString folder = problems::ProblemStore(user.id).folder();
    return platform::writeFileAtomic(folder + QStringLiteral("/data.json"), *bytes);
}

}  // namespace bench
