#pragma once
// Records of the per-day food log: one food eaten, one day's foods and water, and the sums
// of a day.
#include "nutrition/Macros.h"
#include "platform/DocumentStore.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace nutrition {

struct FoodEntry {
    QUuid id;  // chosen by the creator
    QString name;
    double kcal = 0;
    double protein = 0;  // grams
    double carbs = 0;    // grams
    double fat = 0;      // grams
    platform::Timestamp time;  // when it was logged; the store files it under today regardless

    // True when every amount is a finite number (only those can be stored).
    bool hasFiniteAmounts() const;

    static std::optional<FoodEntry> fromJson(const QJsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const FoodEntry &, const FoodEntry &) = default;
    friend size_t qHash(const FoodEntry &e, size_t seed = 0) {
        return qHashMulti(seed, e.id, e.name, e.kcal, e.protein, e.carbs, e.fat, e.time);
    }
};

struct DayLog {
    QList<FoodEntry> entries;  // in the order added
    qint64 waterMl = 0;        // never below 0

    static std::optional<DayLog> fromJson(const QJsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const DayLog &, const DayLog &) = default;
};

// The whole log: day key ("%04d-%02d-%02d") to that day's log.
using DayMap = QMap<QString, DayLog>;
std::optional<DayMap> decodeDays(const QByteArray &bytes);
std::optional<QByteArray> encodeDays(const DayMap &days, QString *error = nullptr);

}  // namespace nutrition
