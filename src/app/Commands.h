#pragma once
// The commands an executable takes as its first argument, and its --help.
#include <span>

namespace app {

struct Command {
    const char *name;
    int (*run)(int argc, char **argv);  // the whole command line; returns the exit status
    const char *help;
};

// Runs the command that argv[1] names; "--help" prints `usage` and a line per command.
// Without a command, or with an argument that names none, `otherwise` runs.
int runCommand(std::span<const Command> commands, const char *usage, int (*otherwise)(int argc, char **argv),
               int argc, char **argv);

}  // namespace app
