#pragma once
// What every way of starting the app shares: process set-up before the application object,
// the two app-wide objects, and loading the root window.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class QGuiApplication;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace accounts { class AuthService; }
namespace lock { class LockManager; }

namespace app {

// Names, style and appearance; runs before the QGuiApplication exists.
void prepareProcess();

// The app-wide objects, created in this order (sign-in restores the session first).
struct AppObjects {
    accounts::AuthService *auth = nullptr;
    lock::LockManager *lock = nullptr;
};
AppObjects createAppObjects(QObject *owner);

// Makes the font engines of the first screen's texts (the sign-in screen's; none for the
// shell) while the window's files compile on the loader's thread; before loadRootWindow().
void loadFirstScreenFonts(const AppObjects &objects);

// Starts the keychain reads that creating the app-wide objects will make (the saved session,
// a fresh installation's lock copy), so the keyring answers while the window compiles.
void prefetchStartupSecrets();

// Compiles Main.qml (and what it imports) ahead of loadRootWindow(); keep the component
// until then.
std::unique_ptr<QQmlComponent> compileRootWindow(QQmlEngine &engine);

// Lets `import Brimlow.<Feature>` find the modules' qmldir files in the resources.
void configureEngine(QQmlEngine &engine);

// Loads Main.qml with the app-wide objects; the root window (the caller's, to delete before
// the engine), or nullptr on failure with the errors printed. A plain engine: the application
// engine's file selector looks up every file's variant folders in the resources, and nothing
// here has variants.
std::unique_ptr<QQuickWindow> loadRootWindow(QQmlEngine &engine, const AppObjects &objects);

// Developer reports for the start-up benchmarks and tests, all on stderr when `window` first
// shows a frame. With BRIMLOW_REPORT_FIRST_FRAME set: "first-frame-monotonic-ns <n>"
// (CLOCK_MONOTONIC) and "first-frame-peak-rss-kb <n>"; with the value "exit" the app then
// quits. With BRIMLOW_REPORT_LIBRARIES set: one "first-frame-library <path>" line for every
// shared library mapped by then. With BRIMLOW_DEV_MIRROR_PROBE=<account>: shortly after the
// first frame, a keychain mirror write of "probe <pid>" to that account is queued and
// "mirror-probe-queued" printed (to test that quitting writes what is queued).
void reportFirstFrame(QQuickWindow *window);

// Runs the start-up work held back for the first frame (platform/AfterFirstFrame.h) once
// `window` has shown it.
void releaseAfterFirstFrame(QQuickWindow *window);

// Flushes what must reach storage before the process ends (the keychain mirror queue).
void flushAtQuit();

}  // namespace app
