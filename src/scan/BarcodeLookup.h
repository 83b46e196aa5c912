#pragma once
// A retail barcode in a package photo, and the product's nutrition values from Open Food
// Facts. Every failure ends as an absent result.
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace scan::BarcodeLookup {

// The digits of the first EAN-13, EAN-8 or UPC-E code in the photo.
QCoro::Task<std::optional<QString>> code(Photo photo);
// The request's time limit, unless the caller gives another.
inline constexpr std::chrono::milliseconds defaultTimeout{12000};
// The facts of the product with that barcode (per 100 g, with kcal or protein).
QCoro::Task<std::optional<NutritionFacts>> product(QString barcode, std::chrono::milliseconds timeout = defaultTimeout);
// The same, telling a product without facts from a lookup that got no usable answer.
QCoro::Task<ProductLookup> lookUp(QString barcode, std::chrono::milliseconds timeout = defaultTimeout);

// The steps, for tests.
std::optional<QString> firstCode(const QStringList &payloads);     // 8 or more ASCII digits
std::optional<double> value(const QJsonValue &value);              // a number, or a decimal text
std::optional<NutritionFacts> facts(const QJsonObject &reply);     // the answer's "product"
// The request address; nothing when the barcode is not plain digits or the host setting is
// not a bare host name.
std::optional<QUrl> address(const QString &barcode);

}  // namespace scan::BarcodeLookup
