#pragma once
// The app's start-up, in one place. startApp() runs it in this order; each step says what
// it must come after and why. The development modes take the same steps (leaving out those
// they do not need, never moving one).
//
//  1. prepareProcess()       names, style, appearance and the application font: before the
//                            QGuiApplication, which reads them as it is made.
//  2. the QGuiApplication    and the check that no stray argument is left.
//  3. the data folder        claimed (SingleInstance): before anything reads or writes the
//                            user's data. A second start hands over to the running app here,
//                            and never asks the keyring. Just before, the keychain's thread and
//                            its session-bus connection are made (Keychain::prepare(), which
//                            asks the keyring nothing), so that 5 starts at once.
//  5. the keyring            asked for the saved session and the lock's copy
//                            (prefetchStartupSecrets) as soon as 3 is done: it answers on its
//                            own thread during 4 to 7. Steps 8 to 11 wait for its answer
//                            about the session, with the event loop running, at most a
//                            little longer than an unlocked keyring takes.
//  4. quit signals, and the hold on work that waits for the first frame (AfterFirstFrame):
//                            before any object that queues such work is made.
//  6. RootWindow::compile()  Main.qml and what it imports compile on the QML loader's thread
//                            during 7 to 9.
//  7. the icon font          loaded once, now that the application exists and before any
//                            text is laid out: a font added later makes every text lay out
//                            (and load its fonts) anew.
//  8. createAppObjects()     sign-in first (it restores the saved session, so a signed-in
//                            user's first frame is already the shell), then the lock.
//  9. the first screen's     font engines (firstScreenFonts()), made while 6 finishes; after
//     fonts                  8, which decides whether the first screen is the sign-in screen.
// 10. RootWindow::create()   the window, from 6's compilation, with 8's objects.
// 11. the first frame        reported when asked (BRIMLOW_REPORT_FIRST_FRAME; a development
//                            build's probe first, setFirstFrameProbe), then the held work
//                            released and the later screens' fonts and glyphs warmed (and,
//                            signed out on a CPU rasteriser, their kinds of drawing).
#include "kit/Symbols.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QGuiApplication;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace accounts { class AuthService; }
namespace lock { class LockManager; }

namespace app {

class SingleInstance;

// Runs the app: the steps above, then the event loop. The exit status.
int startApp(int argc, char **argv);

// Step 1.
void prepareProcess();

// Step 8: the app-wide objects, in this order.
struct AppObjects {
    accounts::AuthService *auth = nullptr;
    lock::LockManager *lock = nullptr;
};
AppObjects createAppObjects(QObject *owner);

// Step 9: the text sizes of the sign-in screen (AuthView.qml and the kit items it shows), as
// roles of the type scale at their weights, the default size first. A size left out is made
// as its text is laid out, as before.
const std::vector<kit::FontSize> &firstScreenFonts();

// Lets `import Brimlow.<Feature>` find the modules' qmldir files in the resources.
void configureEngine(QQmlEngine &engine);

// Steps 6 and 10: the root window, made in two steps around the app-wide objects. A plain
// engine: the application engine's file selector looks up every file's variant folders in
// the resources, and nothing here has variants.
class RootWindow {
public:
    explicit RootWindow(QQmlEngine &engine);
    ~RootWindow();
    // Starts compiling Main.qml (and what it imports) on the loader's thread.
    void compile();
    // The window with the app-wide objects (the caller's, to delete before the engine), or
    // nullptr on failure with the errors printed. Without compile() it compiles here.
    std::unique_ptr<QQuickWindow> create(const AppObjects &objects);

private:
    QQmlEngine &m_engine;
    // The compilation under way, kept until create(): a component made asynchronously can
    // only be waited for through the event loop, so create() makes its own, synchronous
    // one, which finds the file this one compiles in the engine's cache (or waits for it).
    std::unique_ptr<QQmlComponent> m_compiling;
};

// The app as started (steps 3 to 11) in an application that exists (steps 1 and 2).
class AppStart : public QObject {
    Q_OBJECT
public:
    AppStart();
    ~AppStart() override;
    // False when the app must not run; status() is then the exit status. True: the window is
    // made now or, while the keyring has not answered, from the event loop (windowCreated());
    // when that fails, the event loop is ended with the status.
    bool open();
    int status() const { return m_status; }
    QQuickWindow *window() const { return m_window.get(); }

signals:
    void windowCreated();

private:
    bool createWindow();  // steps 8 to 11

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<RootWindow> m_root;
    std::unique_ptr<QObject> m_gate;  // while the start waits for the keyring
    std::unique_ptr<QQuickWindow> m_window;  // deleted before the engine
    int m_status = 0;
};

// A development tool's look at the app as its first frame shows (brimlow-dev installs one
// before startApp; the product none). It runs on the thread that showed the frame, before
// the BRIMLOW_REPORT_FIRST_FRAME report, and must be quick.
using FirstFrameProbe = void (*)();
void setFirstFrameProbe(FirstFrameProbe probe);

// Runs the start-up work held back for the first frame (platform/AfterFirstFrame.h) once
// `window` has shown it.
void releaseAfterFirstFrame(QQuickWindow *window);

// Flushes what must reach storage before the process ends: the settings, then the keychain's
// queue, awaited on this thread's event loop (after it has quit, or outside one).
void flushAtQuit();

}  // namespace app
