/*
 * Ties the command table to the app's start: the first argument either picks a handler, which runs
 * in place of the app, or the whole command line goes to startApp.
 */
#include "app/AppMain.h"

#include "app/AppStartup.h"
#include "app/Commands.h"
#include "lock/LockIntents.h"
#include "platform/shield/host/ShieldViewer.h"

namespace app {

namespace {

// The commands a user runs beside the app (the Shortcuts intents among them).
const char usage[] = "usage: brimlow [command]\n\nWithout a command the app starts. Commands:\n";
const Command commands[] = {
    {"intent", lock::LockIntents::runIntentCommand, "get-lock-status | lock-check | open-tacklewise: run a Shortcuts intent"},
    {"shield-view", managedsettingsui::host::shieldViewMain, "[application|application-category|webdomain|webdomain-category] [--screenshot out.png]: draw the shield extension's shield"},
    {"shield-state", lock::LockIntents::runShieldStateCommand, "print the Screen Time state: authorisation, shield store, daily schedule"},
};

}  // namespace

int run(int argc, char **argv) {
    // A word that matches no command still reaches startApp, as it may be a Qt option such as
    // -platform; "brimlow foo" ends there with status 2.
    return runCommand(commands, usage, startApp, argc, argv);
}

}  // namespace app
