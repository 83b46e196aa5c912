#include "app/Logging.h"

namespace app {
Q_LOGGING_CATEGORY(lcApp, "brimlow.app")
}  // namespace app
