#pragma once
// What every way of starting the app shares: process set-up before the application object,
// the two app-wide objects, and loading the root window.
#include <QObject>
#include <QString>
#include <QVariantMap>

class QGuiApplication;
class QQmlApplicationEngine;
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

// Lets `import Brimlow.<Feature>` find the modules' qmldir files in the resources.
void configureEngine(QQmlEngine &engine);

// Loads Main.qml with the app-wide objects; the root window, or nullptr on failure.
QQuickWindow *loadRootWindow(QQmlApplicationEngine &engine, const AppObjects &objects);

// With BRIMLOW_REPORT_FIRST_FRAME set, prints "first-frame-monotonic-ns <n>" (CLOCK_MONOTONIC)
// on stderr when `window` first shows a frame; with the value "exit" the app then quits.
void reportFirstFrame(QQuickWindow *window);

// Flushes what must reach storage before the process ends (the keychain mirror queue).
void flushAtQuit();

}  // namespace app
