// Start to the first frame of the signed-in shell for a long-time user: a saved session and
// a problems document of 200 sections, 5,000 problems and 3,000 proofs (goal: 400 ms).
//
// Builds a private home with that user (onboarded, today's message already seen, so the
// first frame is the shell itself), then starts the app several times with
// BRIMLOW_REPORT_FIRST_FRAME=exit and reports the median from process start to the first
// frame. The keychain is kept out (a session bus that does not exist), so nothing reaches
// the user's keyring.
// Uses the xcb platform when DISPLAY is set (e.g. under Xvfb), else offscreen.
#include "BigDocument.h"
#include "FirstFrame.h"
#include "accounts/AppUser.h"
#include "goals/DailyMessages.h"
#include "platform/Keychain.h"
#include "platform/Settings.h"
#include "platform/UserFolder.h"
#include "problems/ProblemStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char *const homeVars[][2] = {
    {"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_CACHE_HOME", "/.cache"}, {"XDG_STATE_HOME", "/.local/state"},
};

// Writes the user's session and document into the home the process now points at. With
// `small`, the document is an onboarded one without sections or proofs (to tell the cost of
// the document's size from the rest of start-up).
bool prepareUser(bool small, qint64 *documentBytes) {
    const accounts::AppUser user{QStringLiteral("local-bench"), QStringLiteral("bench@example.com"), false};
    // The settings copy of the session, as left when the keychain is unavailable.
    if (!platform::SettingsStore::standard().setValue(QString::fromLatin1(accounts::SessionStore::key),
                                                      accounts::SessionStore::encode(user, std::nullopt)))
        return false;
    goals::DailyMessages::markShown();
    problems::UserData document;
    document.onboarded = true;
    const std::optional<QByteArray> bytes = (small ? document : bench::bigDocument()).encode();
    if (!bytes)
        return false;
    *documentBytes = bytes->size();
    const QString folder = problems::ProblemStore(user.id).folder();
    return platform::writeFileAtomic(folder + QStringLiteral("/data.json"), *bytes);
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Before the application object: every path below resolves into the private home.
    for (const auto &v : homeVars)
        qputenv(v[0], QFile::encodeName(home.path() + QString::fromLatin1(v[1])));
    // A bus that is not there: the keychain answers "absent" at once. (Without any address,
    // D-Bus would try to start a bus through the X display and the keychain read would wait
    // for its time-out, about 3 s.)
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("no-bus"))));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("run"))));
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    platform::Keychain::setBackendForTesting(std::make_shared<platform::InMemoryKeychain>());

    QStringList args = app.arguments().mid(1);
    QString appPath = QStringLiteral(BRIMLOW_APP_PATH);
    int runs = 9;
    bool small = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            appPath = args[++i];
        else if (args[i] == QLatin1String("--small"))
            small = true;
        else if (args[i].toInt() > 0)
            runs = args[i].toInt();
    }
    qint64 documentBytes = 0;
    if (!prepareUser(small, &documentBytes)) {
        std::fprintf(stderr, "bench_shell: cannot write the user's data into %s\n", qPrintable(home.path()));
        return 1;
    }
    platform::Keychain::flush();

    const QString platform = bench::qpaPlatform();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bench::askForFirstFrame(env);

    QList<double> ms;
    for (int run = 0; run < runs + 1; ++run) {  // the first run warms the file cache, not counted
        const std::optional<double> elapsed = bench::startToFirstFrame("bench_shell", run, appPath, env);
        if (!elapsed)
            return 1;
        if (run > 0)
            ms << *elapsed;
    }
    const double median = bench::sortedMedian(ms);
    std::printf("start to first frame of the signed-in shell (%s, %lld runs, document %.3f MB): "
                "median %.1f ms, min %.1f ms, max %.1f ms (goal 400 ms)\n",
                qPrintable(platform), static_cast<long long>(ms.size()), documentBytes / 1e6, median, ms.first(),
                ms.last());
    return 0;
}
