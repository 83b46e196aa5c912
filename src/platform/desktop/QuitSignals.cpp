/*
 * Turns quit signals into an ordinary quit through a pipe: the handler writes a byte, a socket
 * notifier wakes the event loop, and the loop calls quit().
 */
#include "platform/desktop/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

// Async-signal-safe: one write to the pipe, the event loop does the rest.
void onQuitSignal(int) {
    // The signal may land between a failed call and the reading of its errno, which write() could
    // overwrite.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void quitOnSignals() {
    // The read end doubles as the mark that the handlers are set up.
    if (signalPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for quit signals (%s): a signal ends the process without quitting", std::strerror(errno));
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        // Quitting may wait (for the keyring, say); a second signal should not.
        for (int s : quitSignals)
            std::signal(s, SIG_DFL);
        QCoreApplication::quit();
    });
    // Installed last, so the handler finds an open pipe; SA_RESTART resumes many interrupted
    // system calls instead of failing them with EINTR.
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : quitSignals)
        sigaction(s, &action, nullptr);
}

}  // namespace platform
