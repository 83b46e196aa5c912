// The development executable: the app's self-test and screenshot states, on a throw-away
// data folder, and the app with its start-up probes.
#include "app/Commands.h"
#include "app/dev/DevModes.h"

#include <cstdio>

namespace {

const char usage[] = "usage: brimlow-dev <command>\n\n"
                     "Development tools of the app. The self-test and the screenshots run on a throw-away\n"
                     "data folder with an in-memory keychain. Commands:\n";

// runApp builds its argument list from argv[0] and argv + 2, so it counts on the command name
// standing at argv[1].
const app::Command commands[] = {
    {"--self-test", app::runSelfTest,
     "create every screen it can and compile the rest; fail on any QML warning"},
    {"--screenshot", app::runScreenshot, "<name> <out.png> [--size WxH] [--delay ms] | --list: render a screen to PNG"},
    {"--app", app::runApp,
     "start the app on your own data, with the first frame's probes (BRIMLOW_REPORT_LIBRARIES, BRIMLOW_DEV_MIRROR_PROBE)"},
};

// Reports a missing or unknown command on stderr and returns 2 as the exit code. argv[1] is read
// only when argc is above 1.
int unknown(int argc, char **argv) {
    // Both texts share one argument list. The second has no %s, so printf ignores the empty string
    // passed with it.
    std::fprintf(stderr, argc > 1 ? "brimlow-dev: unknown command \"%s\" (see brimlow-dev --help)\n"
                                  : "brimlow-dev: no command given (see brimlow-dev --help)\n",
                 argc > 1 ? argv[1] : "");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    return app::runCommand(commands, usage, unknown, argc, argv);
}
