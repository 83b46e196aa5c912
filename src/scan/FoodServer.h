#pragma once
// The app's backend for food: a plate photo analysed as a queued job, and the food table the
// user picks from by hand (downloaded, cached in the settings, with built-in rows until then).
#include "platform/net/BackendJob.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <optional>
#include <variant>

#include <QCoroTask>

namespace scan::FoodServer {

using Stage = platform::BackendJob::Stage;

inline constexpr const char *tableKey = "foodTable.v1";

// Sends the photo and the note, follows the job and returns the backend's estimate. Each
// stage is reported through `progress` (on the calling thread) before the job goes on.
// `timing` sets the job's pauses and limits.
QCoro::Task<std::variant<FoodEstimate, FoodScanError>> analyze(Photo photo, QString note,
                                                               std::function<void(Stage)> progress,
                                                               platform::BackendJob::Timing timing = {});

// Downloads the table; a good, non-empty one replaces the cache. Never fails: any trouble
// gives the cached (or built-in) table.
QCoro::Task<QList<FoodChoice>> refreshTable();
// The cached rows, or the built-in ones when there is no usable cache. Never empty.
QList<FoodChoice> cachedTable();

// The steps, for tests.
FoodScanError failure(int status, const QJsonObject &reply);
FoodEstimate estimate(const QJsonObject &result);
std::optional<double> number(const QJsonValue &value);
// A download's rows: "version" text and a "foods" array of complete rows, else nothing.
std::optional<QList<FoodChoice>> decodeTable(const QJsonObject &reply);

}  // namespace scan::FoodServer
