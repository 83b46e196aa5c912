#include "nutrition/FoodLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace nutrition {

using platform::JsonFields;
using platform::JsonWriter;

namespace {
inline QLatin1String k(const char *s) { return QLatin1String(s); }
}  // namespace

bool FoodEntry::hasFiniteAmounts() const {
    return std::isfinite(kcal) && std::isfinite(protein) && std::isfinite(carbs) && std::isfinite(fat)
        && std::isfinite(time.seconds);
}

std::optional<FoodEntry> FoodEntry::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    FoodEntry e;
    e.id = f.uuid(k("id"));
    e.name = f.string(k("name"));
    e.kcal = f.number(k("kcal"));
    e.protein = f.number(k("protein"));
    e.carbs = f.number(k("carbs"));
    e.fat = f.number(k("fat"));
    e.time = f.date(k("time"));
    if (!f.ok())
        return std::nullopt;
    return e;
}

void FoodEntry::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("name"));
    w.string(name);
    w.key(k("kcal"));
    w.number(kcal);
    w.key(k("protein"));
    w.number(protein);
    w.key(k("carbs"));
    w.number(carbs);
    w.key(k("fat"));
    w.number(fat);
    w.key(k("time"));
    w.date(time);
    w.endObject();
}

std::optional<DayLog> DayLog::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    DayLog d;
    const QJsonArray entries = f.array(k("entries"));
    d.waterMl = f.integer(k("waterMl"));
    if (!f.ok())
        return std::nullopt;
    std::optional<QList<FoodEntry>> list =
        platform::decodeList<FoodEntry>(entries, [](const QJsonValue &v) { return FoodEntry::fromJson(v); });
    if (!list)
        return std::nullopt;
    d.entries = std::move(*list);
    return d;
}

void DayLog::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("entries"));
    w.beginArray();
    for (const FoodEntry &e : entries)
        e.write(w);
    w.endArray();
    w.key(k("waterMl"));
    w.integer(waterMl);
    w.endObject();
}

std::optional<DayMap> decodeDays(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    DayMap days;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        std::optional<DayLog> day = DayLog::fromJson(it.value());
        if (!day)
            return std::nullopt;
        days.insert(it.key(), std::move(*day));
    }
    return days;
}

std::optional<QByteArray> encodeDays(const DayMap &days, QString *error) {
    JsonWriter w;
    w.beginObject();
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
