#pragma once
// Start-to-first-frame runs of the app, shared by the start-up benchmarks. The app, started
// with BRIMLOW_REPORT_FIRST_FRAME=exit, prints the CLOCK_MONOTONIC time of its first frame
// and quits; the clock is read here just before the process starts, so a figure includes
// exec, loading the libraries and building the root window.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace bench {

inline long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// xcb when DISPLAY is set (e.g. under Xvfb), else offscreen.
inline QString qpaPlatform() {
    return qEnvironmentVariableIsSet("DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("offscreen");
}

// What every run adds to its environment: the platform, the app's style and media back end,
// and the request to report the first frame and exit.
inline void askForFirstFrame(QProcessEnvironment &env) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qpaPlatform());
    env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("Basic"));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
    env.insert(QStringLiteral("BRIMLOW_REPORT_FIRST_FRAME"), QStringLiteral("exit"));
}

// One run: milliseconds from the start to the first frame, or nothing with the reason on
// stderr (`who` names the benchmark). BENCH_VERBOSE passes on what the app wrote to stderr.
inline std::optional<double> startToFirstFrame(const char *who, int run, const QString &appPath,
                                               const QProcessEnvironment &env) {
    static const QRegularExpression marker(QStringLiteral("first-frame-monotonic-ns (\\d+)"));
    QProcess p;
    p.setProcessEnvironment(env);
    const long long start = monotonicNs();
    p.start(appPath, {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s: run %d did not finish\n", who, run);
        return std::nullopt;
    }
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "%s", qPrintable(err));
    const auto m = marker.match(err);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "%s: run %d reported no first frame (exit %d)\n%s\n", who, run, p.exitCode(),
                     qPrintable(err));
        return std::nullopt;
    }
    return (m.captured(1).toLongLong() - start) / 1e6;
}

// Sorts the figures (so first and last are the extremes) and gives their median.
inline double sortedMedian(QList<double> &ms) {
    std::sort(ms.begin(), ms.end());
    return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

}  // namespace bench
