#include "proof/Logging.h"

namespace proof {
Q_LOGGING_CATEGORY(lcProof, "brimlow.proof")
}  // namespace proof
