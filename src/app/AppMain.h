#pragma once

namespace app {
// Runs the app, or one of the commands a user runs beside it (intent, shield-view ...).
int run(int argc, char **argv);
}  // namespace app
