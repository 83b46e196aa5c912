// The id another build tree gave its modules, and an initialiser that leaves a mark if the
// module is ever opened.
#include "platform/ModuleLoader.h"

#include <cstdlib>

BRIMLOW_MODULE_BUILD_NOTE("20260101T000000Z-0123456789abcdef")

namespace {
__attribute__((constructor)) void leaveMark() {
    setenv("BRIMLOW_FOREIGN_MODULE_RAN", "1", 1);
}
}  // namespace
