// Start to the first frame of the signed-in shell for a long-time user: a saved session and
// a problems document of 200 sections, 5,000 problems and 3,000 proofs (goal: 400 ms).
//
// Builds a private home with that user (onboarded, today's message already seen, so the
// first frame is the shell itself), then starts the app several times with
// BRIMLOW_REPORT_FIRST_FRAME=exit and reports the median from process start to the first
// frame. The keychain is kept out (a session bus that does not exist), so nothing reaches
// the user's keyring.
// Uses the xcb platform when DISPLAY is set (e.g. under Xvfb), else offscreen.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Before the application object: every path below resolves into the private home.
    bench::useHomeWithoutBus(home);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());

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
    if (!bench::prepareLongTimeUser(small, &documentBytes)) {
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
