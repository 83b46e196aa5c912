#include "platform/Memory.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

namespace platform {

void mapLargeBlocks() {
    if (qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_") ||
        qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.mmap_threshold"))
        return;
    // A fixed threshold also stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace platform
