#pragma once

namespace app {
// Runs the app, or one of its subcommands (--self-test, --screenshot ...).
int run(int argc, char **argv);
}  // namespace app
