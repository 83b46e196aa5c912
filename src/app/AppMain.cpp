#include "app/AppMain.h"

#include "app/AppStartup.h"
#include "app/Commands.h"
#include "app/SingleInstance.h"
#include "kit/Frames.h"
#include "kit/Symbols.h"
#include "lock/AppInstance.h"
#include "lock/LockIntents.h"
#include "platform/AfterFirstFrame.h"
#include "platform/QuitSignals.h"
#include "platform/UserFolder.h"
#include "platform/managedsettingsui/host/ShieldViewer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <cstdio>

namespace app {

namespace {

int runApp(int argc, char **argv) {
    prepareProcess();
    QGuiApplication app(argc, argv);
    // What is left once Qt took its own options (-platform ...) names no command.
    if (const QStringList rest = app.arguments().mid(1); !rest.isEmpty()) {
        std::fprintf(stderr, "brimlow: unknown command \"%s\" (see brimlow --help)\n", qPrintable(rest.first()));
        return 2;
    }
    // Before anything reads or writes the user's data: a second start hands over and exits.
    SingleInstance instance(platform::applicationSupportDir());
    if (!instance.claim())
        return instance.handOver();
    platform::quitOnSignals();
    // Work that need not hold back the first frame waits for it.
    platform::AfterFirstFrame::hold();
    // The keyring answers on its own thread, and the window's files compile on the QML loader's,
    // while this thread reads the font configuration and makes the app-wide objects.
    prefetchStartupSecrets();
    QQmlEngine engine;
    const std::unique_ptr<QQmlComponent> compiled = compileRootWindow(engine);
    // Again, now that the application exists, so the icon font is in before any text is laid
    // out: a font added later makes every text in the window lay out (and load its fonts) anew.
    kit::installFonts();
    // Sign-in first (it restores the saved session, so a signed-in user's first frame is
    // already the shell), then the lock.
    const AppObjects objects = createAppObjects(&app);
    loadFirstScreenFonts(objects);
    const std::unique_ptr<QQuickWindow> owned = loadRootWindow(engine, objects);
    QQuickWindow *window = owned.get();
    if (!window) {
        platform::AfterFirstFrame::release();
        flushAtQuit();
        return 1;
    }
    reportFirstFrame(window);
    // After the first frame: the fonts of the screens still to come, a size at a time, then
    // the render thread's glyphs of their texts, a face at a time.
    platform::AfterFirstFrame::run([window = QPointer<QQuickWindow>(window), &engine] {
        kit::warmFontEngines([window, &engine] { kit::warmGlyphCaches(window, &engine); });
    });
    releaseAfterFirstFrame(window);
    lock::AppInstance::raiseOnRequest(window);  // "Open Tacklewise" brings this window up
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { flushAtQuit(); });
    return app.exec();
}

// The commands a user runs beside the app (the Shortcuts intents among them).
const char usage[] = "usage: brimlow [command]\n\nWithout a command the app starts. Commands:\n";
const Command commands[] = {
    {"intent", lock::LockIntents::runIntentCommand, "get-lock-status | lock-check | open-tacklewise: run a Shortcuts intent"},
    {"shield-view", managedsettingsui::host::shieldViewMain, "[application|application-category|webdomain|webdomain-category] [--screenshot out.png]: draw the shield extension's shield"},
    {"shield-state", lock::LockIntents::runShieldStateCommand, "print the Screen Time state: authorisation, shield store, daily schedule"},
};

}  // namespace

int run(int argc, char **argv) {
    return runCommand(commands, usage, runApp, argc, argv);
}

}  // namespace app
