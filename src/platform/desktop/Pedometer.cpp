/*
 * Hands every caller a pedometer that reports no step counting.
 */
#include "platform/desktop/Pedometer.h"

namespace platform {

std::unique_ptr<Pedometer> Pedometer::create() {
    return std::make_unique<NoPedometer>();
}

}  // namespace platform
