/*
 * Turns the food log into JSON bytes and back. Each record type has one field table that drives
 * both its reading and its writing, so the two directions cannot drift apart. decodeDays() and
 * encodeDays() handle the whole map and go through DayLog, whose entries are FoodEntry records.
 */
#include "nutrition/FoodLog.h"

#include "platform/data/RecordFields.h"

#include <cmath>

namespace nutrition {

using platform::field;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

// The JSON names are the stored format: rename one and data saved under the old name is no longer
// found. The bounds are the same maxAmount that storable() tests.
constexpr auto foodEntryFields = std::tuple(
    field("id"_L1, &FoodEntry::id), field("name"_L1, &FoodEntry::name),
    field("kcal"_L1, &FoodEntry::kcal, -FoodEntry::maxAmount, FoodEntry::maxAmount),
    field("protein"_L1, &FoodEntry::protein, -FoodEntry::maxAmount, FoodEntry::maxAmount),
    field("carbs"_L1, &FoodEntry::carbs, -FoodEntry::maxAmount, FoodEntry::maxAmount),
    field("fat"_L1, &FoodEntry::fat, -FoodEntry::maxAmount, FoodEntry::maxAmount),
    field("time"_L1, &FoodEntry::time));

constexpr auto dayLogFields = std::tuple(field("entries"_L1, &DayLog::entries),
                                         field("waterMl"_L1, &DayLog::waterMl, qint64(0), DayLog::maxWaterMl));

bool storable(double amount) {
    // Negative amounts pass, down to -maxAmount; NaN and the infinities do not.
    return std::isfinite(amount) && std::abs(amount) <= FoodEntry::maxAmount;
}

}  // namespace

bool FoodEntry::hasFiniteAmounts() const {
    return storable(kcal) && storable(protein) && storable(carbs) && storable(fat) && time.isStorable();
}

std::optional<FoodEntry> FoodEntry::fromJson(platform::JsonValue &value) {
    return platform::readRecord<FoodEntry>(value, foodEntryFields);
}

void FoodEntry::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, foodEntryFields);
}

std::optional<DayLog> DayLog::fromJson(platform::JsonValue &value) {
    return platform::readRecord<DayLog>(value, dayLogFields);
}

void DayLog::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, dayLogFields);
}

std::optional<DayMap> decodeDays(const QByteArray &bytes) {
    DayMap days;
    // All or nothing: when reading fails, days already filled in are dropped with the local map.
    if (!platform::readJsonObject(bytes, [&days](platform::json::object &object) {
            return platform::fields::readMap(object, days, platform::fields::takeRecord<DayLog>);
        }))
        return std::nullopt;
    return days;
}

std::optional<QByteArray> encodeDays(const DayMap &days, QString *error) {
    JsonWriter w;
    w.beginObject();
    // QMap walks its keys in ascending order, and zero-padded day keys sort by date, so equal maps
    // are written in the same order.
    for (auto it = days.constBegin(); it != days.constEnd(); ++it) {
        w.key(it.key());
        it->write(w);
    }
    w.endObject();
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return w.bytes();
}

}  // namespace nutrition
