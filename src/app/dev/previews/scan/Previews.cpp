/*
 * Makes the properties of the scan sheet's preview: a tracker, a scan service, and the mode and
 * state strings, which are passed on unchecked. The service runs on the sources from idle(), which
 * finish at once with empty results or a failure, so no photo leaves the app.
 */
#include "app/dev/previews/scan/Previews.h"

#include "nutrition/TrackerStore.h"
#include "scan/FoodScanModel.h"
#include "scan/FoodScanService.h"

#include <QCoro/QCoroTimer>

namespace scan::Previews {

namespace {

// Sources that keep a scan working: the sample states are set by hand, nothing is sent.
ScanSources idle() {
    ScanSources s;
    s.savedKey = [] { return std::optional<QString>(); };
    s.findBarcode = [](Photo) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    s.lookUpProduct = [](QString) -> QCoro::Task<ProductLookup> { co_return ProductLookup{}; };
    s.readLabel = [](Photo) -> QCoro::Task<NutritionFacts> { co_return NutritionFacts{}; };
    // Returns a failure and not an empty estimate, so the attempt cannot be taken for a result.
    s.server = [](Photo, QString, std::function<void(platform::BackendJob::Stage)>) -> QCoro::Task<Attempt<FoodEstimate>> {
        co_return SourceFailure{};
    };
    s.guess = [](Photo) -> QCoro::Task<std::optional<FoodEstimate>> { co_return std::nullopt; };
    return s;
}

}  // namespace

QVariantMap sheet(QObject *owner, const QString &mode, const QString &state) {
    auto *tracker = new nutrition::TrackerStore(QStringLiteral("local-screenshot"), owner);
    // The direct call and the coroutine give the same basic foods, so loading the table does not
    // change the list.
    FoodScanService::Table table{[] { return FoodChoice::basics(); },
                                 []() -> QCoro::Task<QList<FoodChoice>> { co_return FoodChoice::basics(); }};
    auto *service = new FoodScanService(idle(), table, owner);
    return {{QStringLiteral("tracker"), QVariant::fromValue<QObject *>(tracker)},
            {QStringLiteral("service"), QVariant::fromValue<QObject *>(service)},
            {QStringLiteral("mode"), mode},
            {QStringLiteral("sample"), state}};
}

}  // namespace scan::Previews
