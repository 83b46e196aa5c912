#include "nutrition/TrackerStore.h"

#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nutrition {

using platform::StoreDates::addDaysKeepingTime;

TrackerStore::TrackerStore(const QString &userID, QObject *parent)
    : QObject(parent), m_backupName(QStringLiteral("tracker.") + userID),
      m_file(userID, QStringLiteral("tracker.json"), QStringLiteral("tracker.")) {
    // A copy the keyring answers for late joins what was logged meanwhile.
    const auto lateCopy = [this](std::optional<DayMap> &&copy) {
        if (copy)
            m_days = mergeCopy(m_days, std::move(*copy), m_file.copy().mergeNote());
        save();
    };
    // The file, readable again, joins what was logged while it was not.
    const auto fileBack = [this](DayMap &&file, const QJsonObject &meanwhile) {
        m_days = joinFile(m_days, std::move(file), meanwhile);
        save();
    };
    if (std::optional<DayMap> loaded = m_file.load<DayMap>(decodeDays, decodeDays, {this, lateCopy, fileBack}))
        m_days = std::move(*loaded);  // loading does not prune
}

namespace {
const QString waterKey = QStringLiteral("water");
const QString removedKey = QStringLiteral("removed");

// A number of millilitres a note holds, as far as it can count: a hand-damaged note may hold
// anything, and what lies beyond a whole day's water either way saturates the same.
qint64 noteMl(const QJsonValue &value) {
    const double ml = value.toDouble();
    if (std::isnan(ml))
        return 0;
    return qint64(std::clamp(ml, -double(DayLog::maxWaterMl), double(DayLog::maxWaterMl)));
}

qint64 clampedWater(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        sum = b < 0 ? 0 : std::numeric_limits<qint64>::max();
    return std::clamp<qint64>(sum, 0, DayLog::maxWaterMl);
}
}  // namespace

DayMap TrackerStore::mergeCopy(const DayMap &mine, DayMap copy, const QJsonObject &note) {
    const QJsonObject added = note.value(waterKey).toObject();
    const QJsonArray removed = note.value(removedKey).toArray();
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        it->entries.removeIf([&](const FoodEntry &e) {
            return removed.contains(e.id.toString(QUuid::WithoutBraces).toUpper());
        });
        const auto own = mine.constFind(it.key());
        if (own == mine.constEnd())
            continue;
        QList<FoodEntry> entries = own->entries;
        platform::DocumentFile::mergeById(entries, std::move(it->entries), [](const FoodEntry &e) { return e.id; });
        it->entries = std::move(entries);
        // The copy's water and what was added since the restore began: not what the store
        // holds, which may hold the copy's already (a merge before a quit).
        it->waterMl = clampedWater(it->waterMl, noteMl(added.value(it.key())));
    }
    for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
        if (!copy.contains(it.key()))
            copy.insert(it.key(), it.value());
    }
    return copy;
}

DayMap TrackerStore::joinFile(const DayMap &kept, DayMap file, const QJsonObject &meanwhile) {
    DayMap joined = mergeCopy(kept, std::move(file), meanwhile);
    // The file's water and what was added meanwhile; never less than was kept, which may have
    // started from a copy newer than the file.
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it) {
        qint64 &water = joined[it.key()].waterMl;
        water = std::max(water, it->waterMl);
    }
    return joined;
}

void TrackerStore::noteWater(const QString &day, qint64 added) {
    if (added == 0)
        return;
    m_file.noteChange([&](QJsonObject &note) {
        QJsonObject water = note.value(waterKey).toObject();
        // Both within a day's water either way, so the sum cannot overflow.
        water.insert(day, double(noteMl(water.value(day)) + noteMl(double(added))));
        note.insert(waterKey, water);
    });
}

void TrackerStore::noteRemoved(const QUuid &id) {
    m_file.noteChange([&](QJsonObject &note) {
        platform::KeychainCopy::noteId(note, removedKey, id);
    });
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

void TrackerStore::remove(QUuid id) {
    const auto it = m_days.find(key(platform::Clock::now()));
    if (it == m_days.end())
        return;
    if (it->entries.removeIf([&](const FoodEntry &e) { return e.id == id; }) > 0)
        noteRemoved(id);
    save();
}

void TrackerStore::addWater(qint64 ml) {
    const QString today = key(platform::Clock::now());
    DayLog &day = m_days[today];
    const qint64 before = day.waterMl;
    day.waterMl = clampedWater(day.waterMl, ml);
    noteWater(today, day.waterMl - before);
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
    m_file.copy().mirror(*bytes);
}

}  // namespace nutrition
