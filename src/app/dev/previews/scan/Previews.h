#pragma once
// Sample data for the scan sheet's screenshots and the self-test.
#include <QVariantMap>

namespace scan::Previews {

// The properties of FoodScanPreview.qml: a sample tracker, a scan service whose sources
// never answer, and the sheet's mode and sample state ("pick", "working", "failed", "label",
// "labelServing", "food", "foodEmpty", "addFood", "plate200").
QVariantMap sheet(QObject *owner, const QString &mode, const QString &state);

}  // namespace scan::Previews
