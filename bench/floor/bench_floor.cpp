// Start-up against the floor, in one run: whole processes started in turn (the bare floor, the
// keyring floor (the bare window shown once one libsecret look-up has answered), the text-only
// floor, the app on the sign-in screen of a fresh home, the app on the signed-in shell of a
// long-time user), each timed from its start to its first frame, with its peak memory then.
// The app's first screen depends on the saved session, so it pays a keyring read that the bare
// window does not: its budgets are against the keyring floor (sign-in 1.5, large shell 2.0;
// memory at the first frame 1.3 at sign-in, 1.5 for the large shell); the ratios to the bare
// floor are printed and reported beside them. Prints the medians, the ratios and bench/summary's
// rows.
//
//   build/<dir>/bin/bench_floor [runs per program, default 15] [--app path]
//   build/<dir>/bin/bench_floor --prepare-home DIR   (writes the long-time user there and exits,
//                                                    for profiling the shell's start by hand)
//
// The xcb platform when DISPLAY is set (e.g. under Xvfb), else offscreen. Every process gets a
// private session bus with an unlocked Secret Service, as in a desktop session; the long-time
// user's keyring holds their saved session.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "Summary.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Program {
    const char *name;
    QString path;
    QStringList arguments;
    bool freshHome;  // a new, empty home for every run, on a keyring without a session
    QList<double> ms;
    QList<long long> peakKb;
};

void insertHome(QProcessEnvironment &env, const QString &home) {
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir shellHome, runtime, shellRuntime;
    if (!shellHome.isValid() || !runtime.isValid() || !shellRuntime.isValid())
        return 1;
    QString home = shellHome.path();
    const bool prepareOnly = argc == 3 && qstrcmp(argv[1], "--prepare-home") == 0;
    if (prepareOnly)
        home = QString::fromLocal8Bit(argv[2]);
    bench::useHome(home);  // the long-time user is written here
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());

    const QStringList args = app.arguments().mid(1);
    QString appPath = QStringLiteral(BRIMLOW_APP_PATH);
    int runs = 15;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            appPath = args[++i];
        else if (args[i].toInt() > 0)
            runs = args[i].toInt();
    }
    qint64 documentBytes = 0;
    if (!bench::prepareLongTimeUser(false, &documentBytes)) {
        std::fprintf(stderr, "bench_floor: cannot write the user's data into %s\n", qPrintable(home));
        return 1;
    }
    if (prepareOnly)
        return 0;

    // Two private sessions: an empty keyring for the fresh runs, and the long-time user's,
    // where a signed-in session really lives (the settings copy stays as the fallback it is).
    bench::PrivateSession session, shellSession;
    for (auto [s, dir] : {std::pair{&session, &runtime}, std::pair{&shellSession, &shellRuntime}}) {
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!s->start(dir->path())) {
            std::fprintf(stderr, "bench_floor: cannot start a private session bus and keyring\n");
            return 1;
        }
    }
    if (!shellSession.storeSecret(QString::fromLatin1(accounts::SessionStore::key),
                             platform::SettingsStore::standard().dataValue(QString::fromLatin1(accounts::SessionStore::key))
                                 .value_or(QByteArray()))) {
        std::fprintf(stderr, "bench_floor: cannot put the session into the private keyring\n");
        return 1;
    }

    const QString floorPath = QStringLiteral(BRIMLOW_FLOOR_PATH);
    QList<Program> programs = {
        {"floor", floorPath, {}, true, {}, {}},
        {"keyring floor", floorPath, {QStringLiteral("--keyring")}, true, {}, {}},
        {"floor, Text only", floorPath, {QStringLiteral("--text-only")}, true, {}, {}},
        {"app, sign-in screen", appPath, {}, true, {}, {}},
        {"app, large signed-in shell", appPath, {}, false, {}, {}},
    };
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address);
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    bench::askForFirstFrame(base);

    for (int run = 0; run < runs + 1; ++run) {  // the first round warms the file cache, not counted
        for (Program &p : programs) {
            QTemporaryDir fresh;
            QProcessEnvironment env = base;
            insertHome(env, p.freshHome ? fresh.path() : shellHome.path());
            if (!p.freshHome) {
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), shellSession.address);
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), shellRuntime.path());
            }
            const std::optional<bench::FirstFrame> f = bench::runToFirstFrame("bench_floor", run, p.path, p.arguments, env);
            if (!f)
                return 1;
            if (run > 0) {
                p.ms << f->ms;
                p.peakKb << f->peakKb;
            }
        }
    }

    std::printf("start to first frame (%s, %d runs each, in turn; shell document %.3f MB)\n",
                qPrintable(bench::qpaPlatform()), runs, documentBytes / 1e6);
    QList<double> medians;
    QList<long long> peaks;
    for (Program &p : programs) {
        medians << bench::sortedMedian(p.ms);
        peaks << bench::sortedMedian(p.peakKb);
        std::printf("  %-28s median %6.1f ms (min %6.1f, max %6.1f), peak memory %5.1f MB\n", p.name, medians.last(),
                    p.ms.first(), p.ms.last(), peaks.last() / 1024.0);
    }
    enum { Bare, Keyring, TextOnly, SignIn, Shell };
    std::printf("  %-28s %.2f x the floor\n", "keyring floor", medians[Keyring] / medians[Bare]);
    const auto ratio = [&](int i, int floor, double goal, const char *what) {
        const double r = medians[i] / medians[floor];
        std::printf("  %-28s %.2f x the %s (goal %.1f): %s\n", what, r, programs[floor].name, goal,
                    r <= goal ? "met" : "MISSED");
    };
    ratio(SignIn, Keyring, 1.5, "sign-in screen");
    ratio(Shell, Keyring, 2.0, "large signed-in shell");
    std::printf("  %-28s %.2f x the floor, %.2f x the Text-only floor\n", "sign-in screen",
                medians[SignIn] / medians[Bare], medians[SignIn] / medians[TextOnly]);
    std::printf("  %-28s %.2f x the floor\n", "large signed-in shell", medians[Shell] / medians[Bare]);
    for (int i : {SignIn, Shell}) {
        if (!peaks[Bare] || !peaks[Keyring] || !peaks[i]) {  // a program that does not report its peak
            std::printf("  %-28s peak memory not reported\n", programs[i].name);
            continue;
        }
        const double r = double(peaks[i]) / double(peaks[Keyring]);
        const double goal = i == SignIn ? 1.3 : 1.5;
        std::printf("  %-28s peak memory %.2f x the keyring floor (goal %.1f): %s; %.2f x the floor\n",
                    programs[i].name, r, goal, r <= goal ? "met" : "MISSED", double(peaks[i]) / double(peaks[Bare]));
    }
    // The table's rows: ratios of medians (worst: the app's slowest run against the floor's
    // median), as the budgets are set; the same against the bare floor, reported.
    const auto ratioRow = [&](int i, int floor, double goal, const QString &figure) {
        const bool judged = floor == Keyring;
        bench::summaryRow(figure, judged ? QStringLiteral("<= %1 x keyring floor").arg(goal, 0, 'f', 1)
                                         : QStringLiteral("(reported)"),
                          medians[i] / medians[floor], programs[i].ms.last() / medians[floor], "x",
                          bench::Judged::Median, judged ? goal : 1e9);
    };
    const auto memoryRow = [&](int i, int floor, double goal, const QString &figure) {
        if (!peaks[floor] || !peaks[i])
            return;
        const bool judged = floor == Keyring;
        bench::summaryRow(figure, judged ? QStringLiteral("<= %1 x keyring floor").arg(goal, 0, 'f', 1)
                                         : QStringLiteral("(reported)"),
                          double(peaks[i]) / double(peaks[floor]), double(programs[i].peakKb.last()) / double(peaks[floor]),
                          "x", bench::Judged::Median, judged ? goal : 1e9);
    };
    for (int floor : {Keyring, Bare}) {
        const QString vs = floor == Keyring ? QStringLiteral(" vs keyring floor") : QStringLiteral(" vs bare floor");
        ratioRow(SignIn, floor, 1.5, QStringLiteral("sign-in start to first frame") + vs);
        ratioRow(Shell, floor, 2.0, QStringLiteral("large signed-in shell start") + vs);
        memoryRow(SignIn, floor, 1.3, QStringLiteral("sign-in peak memory at first frame") + vs);
        memoryRow(Shell, floor, 1.5, QStringLiteral("large shell peak memory at first frame") + vs);
    }
    bench::summaryRow(QStringLiteral("keyring floor vs bare floor"), QStringLiteral("(reported)"),
                      medians[Keyring] / medians[Bare], programs[Keyring].ms.last() / medians[Bare], "x",
                      bench::Judged::Median, 1e9);
    return 0;
}
