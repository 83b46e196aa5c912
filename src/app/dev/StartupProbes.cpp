// brimlow-dev --app: the app with the start-up probes that the product leaves out.
#include "app/AppStartup.h"
#include "app/dev/DevModes.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

void printMappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> seen;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.contains(".so") && !seen.contains(path)) {
            seen.insert(path);
            std::fprintf(stderr, "first-frame-library %s\n", path.constData());
        }
    }
}

void armMirrorProbe(const QString &account) {
    // Asked after everything the launch asked for, so answered after it (the keychain answers
    // in order): from then on nothing of the launch waits on the keyring.
    platform::Keychain::prefetch(account, [](const std::optional<QByteArray> &) {
        std::fprintf(stderr, "mirror-probe-ready\n");
        std::fflush(stderr);
    });
    // Every line on stdin queues a copy, so a test decides when the keyring must be busy.
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input, account] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
            input->setEnabled(false);
            return;
        }
        platform::Keychain::mirror("probe " + QByteArray::number(QCoreApplication::applicationPid()), account);
        std::fprintf(stderr, "mirror-probe-queued\n");
        std::fflush(stderr);
    });
}

void probeFirstFrame() {
    if (qEnvironmentVariableIsSet("BRIMLOW_REPORT_LIBRARIES"))
        printMappedLibraries();
    const QString account = qEnvironmentVariable("BRIMLOW_DEV_MIRROR_PROBE");
    if (!account.isEmpty())
        QMetaObject::invokeMethod(qApp, [account] { armMirrorProbe(account); }, Qt::QueuedConnection);
}

}  // namespace

int runApp(int argc, char **argv) {
    setFirstFrameProbe(probeFirstFrame);
    // The app is given the rest of the command line, as brimlow would be without "--app".
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return startApp(int(args.size()) - 1, args.data());
}

}  // namespace app
