// The real sources behind the session's scans.
#include "scan/BarcodeLookup.h"
#include "scan/ClaudeCoach.h"
#include "scan/FoodAI.h"
#include "scan/FoodGuesser.h"
#include "scan/FoodScanService.h"
#include "scan/FoodServer.h"
#include "scan/LabelReader.h"

#include "platform/vision/Vision.h"

namespace scan {

namespace {

// The flag beside the text is true for a network failure alone, so every other kind of error comes
// out false.
SourceFailure sourceFailure(const CoachError &error) {
    return {error.screenText(), error.kind() == CoachError::Kind::Network};
}

// The same mapping for the food scan's errors, where Offline is the kind that sets the flag.
SourceFailure sourceFailure(const FoodScanError &error) {
    return {error.description(), error.kind() == FoodScanError::Kind::Offline};
}

// Turns a source's variant into an Attempt: the value if it holds one, else its error through the
// sourceFailure overload for E. T and E must differ, since the variant is searched by type.
template <typename T, typename E>
Attempt<T> attempt(const std::variant<T, E> &result) {
    if (const auto *value = std::get_if<T>(&result))
        return *value;
    return sourceFailure(std::get<E>(result));
}

// The reader lives in this frame for as long as its request runs.
QCoro::Task<Attempt<NutritionFacts>> claudeLabel(QString key, Photo photo) {
    const FoodAI ai{key};
    auto read = ai.readLabel(std::move(photo));
    co_return attempt(co_await std::move(read));
}

// The arguments are taken by value, so they stay in the coroutine's frame while it is suspended;
// ai is declared before the task and so outlives it.
QCoro::Task<Attempt<FoodEstimate>> claudeFood(QString key, Photo photo, QString note) {
    const FoodAI ai{key};
    auto read = ai.estimateFood(std::move(photo), std::move(note));
    co_return attempt(co_await std::move(read));
}

QCoro::Task<Attempt<FoodEstimate>> server(Photo photo, QString note, std::function<void(FoodServer::Stage)> progress) {
    auto job = FoodServer::analyze(std::move(photo), std::move(note), std::move(progress));
    co_return attempt(co_await std::move(job));
}

}  // namespace

ScanSources FoodScanService::liveSources() {
    ScanSources s;
    s.savedKey = &ClaudeCoach::savedKey;
    s.findBarcode = &BarcodeLookup::code;
    s.lookUpProduct = [](QString barcode) { return BarcodeLookup::lookUp(std::move(barcode)); };
    // Only the agreed facts are passed on, without the rows; a photo that cannot be decoded gives
    // default facts, not a SourceFailure.
    s.readLabel = &LabelReader::facts;
    s.claudeLabel = &claudeLabel;
    s.claudeFood = &claudeFood;
    s.server = &server;
    s.guess = &FoodGuesser::guess;
    s.prepareLabel = &platform::vision::prepareText;
    s.labelUnreadable = &platform::vision::textUnusable;
    return s;
}

FoodScanService::Table FoodScanService::liveTable() {
    return {&FoodServer::cachedTable, &FoodServer::refreshTable};
}

}  // namespace scan
