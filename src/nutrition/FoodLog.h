#pragma once
// Records of the per-day food log: one food eaten, one day's foods and water, and the sums
// of a day.
#include "nutrition/Macros.h"
#include "platform/data/JsonWriter.h"
#include "platform/time/Timestamp.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace platform {
class JsonValue;  // platform/data/JsonDocument.h
}

namespace nutrition {

struct FoodEntry {
    // No one food holds a million kilocalories or grams: a larger amount is no real entry, and
    // refusing it keeps every sum of a day's entries finite.
    static constexpr double maxAmount = 1e6;

    QUuid id;  // chosen by the creator
    QString name;
    double kcal = 0;
    double protein = 0;  // grams
    double carbs = 0;    // grams
    double fat = 0;      // grams
    platform::Timestamp time;  // when it was logged; the store files it under today regardless

    // True when every amount is a finite number no larger than maxAmount either way, and the
    // time within the stored range: only such an entry can be stored and read back.
    bool hasFiniteAmounts() const;

    static std::optional<FoodEntry> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const FoodEntry &, const FoodEntry &) = default;
    friend size_t qHash(const FoodEntry &e, size_t seed = 0) {
        return qHashMulti(seed, e.id, e.name, e.kcal, e.protein, e.carbs, e.fat, e.time);
    }
};

struct DayLog {
    // A hundred litres: far beyond anything one drinks in a day. Water is kept at or below it,
    // and a stored day above it is no real record.
    static constexpr qint64 maxWaterMl = 100000;

    QList<FoodEntry> entries;  // in the order added
    qint64 waterMl = 0;        // 0 to maxWaterMl

    static std::optional<DayLog> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const DayLog &, const DayLog &) = default;
};

// The whole log: day key ("%04d-%02d-%02d") to that day's log.
using DayMap = QMap<QString, DayLog>;
std::optional<DayMap> decodeDays(const QByteArray &bytes);
std::optional<QByteArray> encodeDays(const DayMap &days, QString *error = nullptr);

}  // namespace nutrition
