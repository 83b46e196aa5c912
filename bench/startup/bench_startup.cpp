// Measures the time from starting the brimlow process to its first frame on screen, over
// several runs on a fresh, empty data folder each, and reports the median.
//
// How a run is timed: FirstFrame.h. Uses the xcb platform when DISPLAY is set (e.g. under
// Xvfb), else offscreen. Like a desktop session, the app gets a session bus with an unlocked
// Secret Service (private to the benchmark), so the keychain answers as it would for a user.
#include "FirstFrame.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString appPath = QStringLiteral(BRIMLOW_APP_PATH);
    int runs = 9;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            appPath = args[++i];
        else if (args[i].toInt() > 0)
            runs = args[i].toInt();
    }
    const QString platform = bench::qpaPlatform();

    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    bench::PrivateSession session;
    if (!session.start(runtime.path())) {
        std::fprintf(stderr, "bench_startup: cannot start a private session bus and keyring\n");
        return 1;
    }

    QList<double> ms;
    for (int run = 0; run < runs + 1; ++run) {  // the first run warms the file cache, not counted
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        bench::askForFirstFrame(env);
        const std::optional<double> elapsed = bench::startToFirstFrame("bench_startup", run, appPath, env);
        if (!elapsed)
            return 1;
        if (run > 0)
            ms << *elapsed;
    }
    const double median = bench::sortedMedian(ms);
    std::printf("start to first frame (%s, %lld runs, empty data): median %.1f ms, min %.1f ms, max %.1f ms\n",
                qPrintable(platform), static_cast<long long>(ms.size()), median, ms.first(), ms.last());
    return 0;
}
