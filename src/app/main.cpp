// Entry point: the app itself, and the developer subcommands that share its executable.
#include "app/AppMain.h"

int main(int argc, char **argv) {
    return app::run(argc, argv);
}
