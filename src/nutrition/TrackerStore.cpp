#include "nutrition/TrackerStore.h"

#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <limits>

namespace nutrition {

using platform::StoreDates::addDaysKeepingTime;

TrackerStore::TrackerStore(const QString &userID, QObject *parent)
    : QObject(parent), m_backupName(QStringLiteral("tracker.") + userID),
      m_file(userID, QStringLiteral("tracker.json"), QStringLiteral("tracker.")) {
    // A copy the keyring answers for late joins what was logged meanwhile: entries by their
    // ids, and the water added meanwhile on top of the copy's.
    const auto lateCopy = [this](DayMap &&copy) {
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const auto mine = m_days.constFind(it.key());
            if (mine == m_days.constEnd())
                continue;
            QList<FoodEntry> entries = mine->entries;
            platform::DocumentFile::mergeById(entries, std::move(it->entries), [](const FoodEntry &e) { return e.id; });
            it->entries = std::move(entries);
            qint64 sum = 0;
            if (__builtin_add_overflow(it->waterMl, mine->waterMl, &sum))
                sum = DayLog::maxWaterMl;
            it->waterMl = std::clamp<qint64>(sum, 0, DayLog::maxWaterMl);
        }
        for (auto it = m_days.constBegin(); it != m_days.constEnd(); ++it) {
            if (!copy.contains(it.key()))
                copy.insert(it.key(), it.value());
        }
        m_days = std::move(copy);
        save();
    };
    if (std::optional<DayMap> loaded = m_file.load<DayMap>(decodeDays, decodeDays, this, lateCopy))
        m_days = std::move(*loaded);  // loading does not prune
}

QString TrackerStore::key(const QDateTime &date) {
    return platform::StoreDates::dayKey(date);
}

DayLog TrackerStore::today() const {
    return m_days.value(key(platform::Clock::now()));
}

NutritionTotals TrackerStore::totals(const QDateTime &date) const {
    NutritionTotals t;
    const auto it = m_days.constFind(key(date));
    if (it == m_days.constEnd())
        return t;
    for (const FoodEntry &e : it->entries) {
        t.kcal += e.kcal;
        t.protein += e.protein;
        t.carbs += e.carbs;
        t.fat += e.fat;
    }
    return t;
}

QList<DayTotals> TrackerStore::lastDays(int n) const {
    const QDateTime now = platform::Clock::now();
    QList<DayTotals> out;
    for (int i = n - 1; i >= 0; --i) {
        const QDateTime date = addDaysKeepingTime(now, -i);
        out.append({date, totals(date)});
    }
    return out;
}

bool TrackerStore::add(const FoodEntry &entry) {
    if (!entry.hasFiniteAmounts())
        return false;
    FoodEntry bounded = entry;
    bounded.name = platform::UserText::bounded(entry.name, platform::UserText::maxTitle);
    m_days[key(platform::Clock::now())].entries.append(bounded);
    save();
    return true;
}

void TrackerStore::remove(const QUuid &id) {
    const auto it = m_days.find(key(platform::Clock::now()));
    if (it == m_days.end())
        return;
    it->entries.removeIf([&](const FoodEntry &e) { return e.id == id; });
    save();
}

void TrackerStore::addWater(qint64 ml) {
    DayLog &day = m_days[key(platform::Clock::now())];
    qint64 sum = 0;
    if (__builtin_add_overflow(day.waterMl, ml, &sum))
        sum = ml < 0 ? 0 : std::numeric_limits<qint64>::max();
    day.waterMl = std::clamp<qint64>(sum, 0, DayLog::maxWaterMl);
    save();
}

void TrackerStore::save() {
    // Keys sort as dates, so everything before the cut-off key is older than 90 days.
    const QString cutoff = key(addDaysKeepingTime(platform::Clock::now(), -keptDays));
    m_days.removeIf([&](const DayMap::iterator &it) { return it.key() < cutoff; });
    emit daysChanged();

    const std::optional<QByteArray> bytes = encodeDays(m_days);
    if (!bytes) {
        m_file.reportUnsaved(QStringLiteral("The food log holds a number that can't be stored"));
        return;
    }
    m_file.write(*bytes);  // a failure is told by the file; the copy below still follows the log
    m_file.mirror(*bytes);
}

}  // namespace nutrition
