#pragma once
// A rough guess at a plate made on the device alone: the image classifier names what the
// photo shows and a built-in table of 39 typical portions turns the first known name into
// one item. No network.
#include "platform/vision/Vision.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <optional>

#include <QCoroTask>

namespace scan::FoodGuesser {

// An estimate from the phone with one item, or nothing.
QCoro::Task<std::optional<FoodEstimate>> guess(Photo photo);

// The steps, for tests: the classifier's results in, the estimate out.
std::optional<FoodEstimate> estimate(const QList<platform::vision::Classification> &results);
int tableSize();

}  // namespace scan::FoodGuesser
