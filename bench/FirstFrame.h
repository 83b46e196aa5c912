#pragma once
// Start-to-first-frame runs, shared by the start-up benchmarks. A program started with
// BRIMLOW_REPORT_FIRST_FRAME=exit prints, on stderr, the CLOCK_MONOTONIC time of its first
// frame ("first-frame-monotonic-ns <n>") and its peak resident memory until then
// ("first-frame-peak-rss-kb <n>"), and quits; the clock is read here just before the process
// starts, so a figure includes exec, loading the libraries and building the root window.
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <optional>

namespace bench {

inline long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The peak resident set of this process so far (VmHWM), in kB; 0 when unknown.
inline long long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// What a measured program prints at its first frame (the app prints the same lines).
inline void printFirstFrame() {
    std::fprintf(stderr, "first-frame-monotonic-ns %lld\nfirst-frame-peak-rss-kb %lld\n", monotonicNs(),
                 peakResidentKb());
    std::fflush(stderr);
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

struct FirstFrame {
    double ms = 0;           // process start to first frame
    long long peakKb = 0;    // peak resident memory at the first frame
};

// One run: the figures of its first frame, or nothing with the reason on stderr (`who` names
// the benchmark). BENCH_VERBOSE passes on what the program wrote to stderr.
inline std::optional<FirstFrame> runToFirstFrame(const char *who, int run, const QString &program,
                                                 const QStringList &arguments, const QProcessEnvironment &env) {
    static const QRegularExpression marker(QStringLiteral("first-frame-monotonic-ns (\\d+)"));
    static const QRegularExpression peak(QStringLiteral("first-frame-peak-rss-kb (\\d+)"));
    QProcess p;
    p.setProcessEnvironment(env);
    const long long start = monotonicNs();
    p.start(program, arguments);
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
        std::fprintf(stderr, "%s: run %d of %s reported no first frame (exit %d)\n%s\n", who, run,
                     qPrintable(program), p.exitCode(), qPrintable(err));
        return std::nullopt;
    }
    FirstFrame f;
    f.ms = (m.captured(1).toLongLong() - start) / 1e6;
    f.peakKb = peak.match(err).captured(1).toLongLong();
    return f;
}

// The start-up time alone, for the benchmarks that report nothing else.
inline std::optional<double> startToFirstFrame(const char *who, int run, const QString &appPath,
                                               const QProcessEnvironment &env) {
    const std::optional<FirstFrame> f = runToFirstFrame(who, run, appPath, {}, env);
    return f ? std::optional<double>(f->ms) : std::nullopt;
}

// Sorts the figures (so first and last are the extremes) and gives their median.
template <typename T>
inline T sortedMedian(QList<T> &values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A private session bus with an unlocked gnome-keyring on it, as a desktop session has; both
// end with this object, so nothing reaches the user's own bus or keyring.
class PrivateSession {
public:
    bool start(const QString &runtimeDir) {
        // Each in a session of its own: what they signal on the way out stays there.
        for (QProcess *p : {&bus, &keyring})
            p->setChildProcessModifier([] { ::setsid(); });
        // Its socket in the runtime folder too, not in /tmp.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                                                  QStringLiteral("--address=unix:dir=") + runtimeDir});
        if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000))
            return false;
        address = QString::fromUtf8(bus.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        // Its keyring files under its own folder, whatever this process's XDG folders are, so
        // two sessions never share a keyring file.
        env.insert(QStringLiteral("HOME"), runtimeDir);
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtimeDir + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtimeDir + QStringLiteral("/config"));
        keyring.setProcessEnvironment(env);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            keyring.setProcessChannelMode(QProcess::ForwardedChannels);
        keyring.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--foreground"),
                                                               QStringLiteral("--components=secrets")});
        if (!keyring.waitForStarted(5000))
            return false;
        keyring.write("bench-startup");
        keyring.waitForBytesWritten(2000);  // no event loop runs here to send it
        keyring.closeWriteChannel();
        QThread::msleep(500);  // let it claim its bus name
        return !address.isEmpty();
    }
    ~PrivateSession() {
        for (QProcess *p : {&keyring, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished();
            }
        }
    }
    // Puts `secret` into the keyring as the app's account `account`, as the app's own
    // keychain writes store text (secret-tool, from libsecret-tools).
    bool storeSecret(const QString &account, const QByteArray &secret) const {
        QProcess tool;
        QProcessEnvironment env = keyring.processEnvironment();
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("secret-tool"),
                   {QStringLiteral("store"), QStringLiteral("--label=bench"), QStringLiteral("server"),
                    QStringLiteral("Brimlow"), QStringLiteral("user"), account, QStringLiteral("type"),
                    QStringLiteral("plaintext")});
        if (!tool.waitForStarted(5000))
            return false;
        tool.write(secret);
        tool.closeWriteChannel();
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    QString address;
    qint64 keyringPid() const { return keyring.processId(); }

private:
    QProcess bus, keyring;
};

}  // namespace bench
