/*
 * Chooses what the process does from its first argument alone: the help text, one table entry or
 * the fallback.
 */
#include "app/Commands.h"

#include <cstdio>
#include <cstring>

namespace app {

int runCommand(std::span<const Command> commands, const char *usage, int (*otherwise)(int, char **), int argc,
               char **argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0) {
            std::printf("%s", usage);
            for (const Command &c : commands)
                std::printf("  %-14s %s\n", c.name, c.help);
            std::printf("  %-14s %s\n", "--help", "this text");
            return 0;
        }
        // The match is exact and the first entry wins. The handler gets argv unshifted, so its own
        // arguments start at argv[2].
        for (const Command &c : commands)
            if (std::strcmp(argv[1], c.name) == 0)
                return c.run(argc, argv);
    }
    return otherwise(argc, argv);
}

}  // namespace app
