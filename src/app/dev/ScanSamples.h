#pragma once
// The scan sheet's sample states, for the screenshots, the self-test and the benchmark:
// a drawn photo and what a scan of it would have shown. Exposed to QML as the singleton
// `ScanSamples` of Brimlow.Dev.
#include "scan/FoodScanModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace scan {

class ScanSamples : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Fills a fresh sheet with a sample state: "label", "labelServing", "food", "foodEmpty",
    // "plate200" (200 foods), "working", "failed" or "offline" (a lookup without a connection);
    // "pick" leaves it as it opened.
    static void fill(FoodScanModel *sheet, const QString &state);
    Q_INVOKABLE void show(scan::FoodScanModel *sheet, const QString &state) { fill(sheet, state); }
};

}  // namespace scan
