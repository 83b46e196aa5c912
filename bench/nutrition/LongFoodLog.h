#pragma once
// The food log of a long-time user, shared by the benchmarks that open the food screens:
// 90 days of 20 entries, today included.
#include "nutrition/FoodLog.h"
#include "nutrition/NutritionModels.h"
#include "nutrition/TrackerStore.h"
#include "platform/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace bench {

inline nutrition::FoodEntry foodEntry(int n, const QDateTime &at) {
    nutrition::FoodEntry e;
    e.id = QUuid::createUuid();
    e.name = QStringLiteral("Food %1").arg(n);
    e.kcal = 100 + n;
    e.protein = 5 + n % 20;
    e.carbs = 12.5;
    e.fat = 4.25;
    e.time = platform::Timestamp::fromDateTime(at);
    return e;
}

// Writes `bytes` as the file at `path`, its folders made first: a store's file written ahead.
inline void writeStoreFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Writes 90 days of 20 entries (today included) as the user's file.
inline void writeLongFoodLog(const QString &user) {
    nutrition::DayMap days;
    const QDateTime now = platform::Clock::now();
    for (int back = 0; back < 90; ++back) {
        nutrition::DayLog &d = days[nutrition::TrackerStore::key(now.addDays(-back))];
        for (int i = 0; i < 20; ++i)
            d.entries.append(foodEntry(i, now.addDays(-back).addSecs(-60 * (20 - i))));
        d.waterMl = 1500;
    }
    QString path;
    {
        nutrition::TrackerStore probe(user);
        path = probe.filePath();
    }
    writeStoreFile(path, *nutrition::encodeDays(days));
}

}  // namespace bench
