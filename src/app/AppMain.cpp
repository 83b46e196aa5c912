#include "app/AppMain.h"

#include "app/AppStartup.h"
#include "app/DevModes.h"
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
#include <cstring>

namespace app {

namespace {

int runApp(int argc, char **argv) {
    prepareProcess();
    QGuiApplication app(argc, argv);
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

int printHelp(int, char **);

// Subcommands of the executable: the first argument picks one. Add a line per command.
struct Subcommand {
    const char *name;
    int (*run)(int argc, char **argv);
    const char *help;
};
const Subcommand subcommands[] = {
    {"--self-test", runSelfTest, "load every screen on a throw-away data folder; fail on any QML warning"},
    {"--screenshot", runScreenshot, "<name> <out.png> [--size WxH] [--delay ms] | --list: render a screen to PNG"},
    {"shield-view", managedsettingsui::host::shieldViewMain, "[application|application-category|webdomain|webdomain-category] [--screenshot out.png]: draw the shield extension's shield"},
    {"intent", lock::LockIntents::runIntentCommand, "get-lock-status | lock-check | open-tacklewise: run a Shortcuts intent"},
    {"shield-state", lock::LockIntents::runShieldStateCommand, "print the Screen Time state: authorisation, shield store, daily schedule"},
    {"--help", printHelp, "this text"},
};

int printHelp(int, char **) {
    std::printf("usage: brimlow [command]\n\nWithout a command the app starts. Commands:\n");
    for (const Subcommand &c : subcommands)
        std::printf("  %-14s %s\n", c.name, c.help);
    return 0;
}

}  // namespace

int run(int argc, char **argv) {
    if (argc > 1) {
        for (const Subcommand &c : subcommands)
            if (std::strcmp(argv[1], c.name) == 0)
                return c.run(argc, argv);
    }
    return runApp(argc, argv);
}

}  // namespace app
