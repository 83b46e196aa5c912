/*
 * Chooses which Pedometer a caller gets: one built by the installed factory, or a NoPedometer
 * while the stored function is empty.
 */
#include "platform/Pedometer.h"

namespace platform {

namespace {
std::function<std::unique_ptr<Pedometer>()> &factory() {
    static std::function<std::unique_ptr<Pedometer>()> f;
    return f;
}
}  // namespace

std::unique_ptr<Pedometer> Pedometer::create() {
    if (factory())
        return factory()();
    return std::make_unique<NoPedometer>();
}

void Pedometer::setFactoryForTesting(std::function<std::unique_ptr<Pedometer>()> f) { factory() = std::move(f); }

}  // namespace platform
