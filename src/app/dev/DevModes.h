#pragma once
// The development executable's modes (not features of the product). Each takes the
// whole command line and returns the process's exit status.
class QQuickWindow;

namespace app {

// brimlow-dev --self-test: builds the root window on a throw-away data folder, loads every QML
// component of every Brimlow module, and fails on any QML error or warning.
int runSelfTest(int argc, char **argv);

// brimlow-dev --screenshot <name> <out.png> [--size WxH] [--delay ms] | --screenshot --list
int runScreenshot(int argc, char **argv);

// brimlow-dev --app: the app itself, started as brimlow starts it (on the user's data and
// keyring), with probes of its first frame:
//   BRIMLOW_REPORT_LIBRARIES: one "first-frame-library <path>" line on stderr for every shared
//     library mapped by then;
//   BRIMLOW_DEV_MIRROR_PROBE=<account>: after the first frame, "mirror-probe-ready" once the
//     keyring has answered what the launch asked it; then every line on stdin queues a keychain
//     mirror write of "probe <pid>" to that account and prints "mirror-probe-queued" (to test
//     that quitting writes what is queued).
int runApp(int argc, char **argv);

// Runs the event loop until `window` has shown `frames` frames (false on time-out).
bool waitForFrames(QQuickWindow *window, int frames, int timeoutMs);

}  // namespace app
