#include "scan/Logging.h"

namespace scan {
Q_LOGGING_CATEGORY(lcScan, "brimlow.scan")
}  // namespace scan
