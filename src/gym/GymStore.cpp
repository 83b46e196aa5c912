#include "gym/GymStore.h"

#include <QJsonObject>

#include "platform/data/RecordFields.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gym {

using platform::field;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

constexpr auto workoutLogFields = std::tuple(
    field("id"_L1, &WorkoutLog::id), field("workoutID"_L1, &WorkoutLog::workoutID), field("name"_L1, &WorkoutLog::name),
    platform::textField("level"_L1, &WorkoutLog::level, levelFromRaw, static_cast<QString (*)(GymLevel)>(rawValue)), field("date"_L1, &WorkoutLog::date),
    field("seconds"_L1, &WorkoutLog::seconds, qint64(0), WorkoutLog::maxSeconds));

}  // namespace

std::optional<WorkoutLog> WorkoutLog::fromJson(platform::JsonValue &value) {
    return platform::readRecord<WorkoutLog>(value, workoutLogFields);
}

void WorkoutLog::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, workoutLogFields);
}

std::optional<GymData> GymData::decode(const QByteArray &bytes) {
    using platform::fields::Got;
    namespace json = platform::json;
    GymData d;
    Got level{}, logs{};
    const bool read = platform::readJsonObject(bytes, [&](json::object &object) {
        platform::fields::forEachMember(object, [&](std::string_view key, json::value &v) {
            if (json::keyIs(key, "level"_L1)) {
                QString text;
                level = platform::fields::take(v, text, platform::NoBounds{});
                if (level == Got::Value) {
                    const std::optional<GymLevel> known = levelFromRaw(text);
                    level = known ? Got::Value : Got::Bad;
                    d.level = known.value_or(GymData{}.level);
                }
            } else if (json::keyIs(key, "logs"_L1)) {
                logs = platform::fields::take(v, d.logs, platform::NoBounds{});
            } else {
                return false;
            }
            return true;
        });
        return true;
    });
    // Both may be missing or null: the defaults then.
    if (!read || level == Got::Bad || logs == Got::Bad)
        return std::nullopt;
    if (level != Got::Value)
        d.level = GymData{}.level;
    if (logs != Got::Value)
        d.logs.clear();
    return d;
}

std::optional<QByteArray> GymData::encode() const {
    JsonWriter w;
    w.beginObject();
    w.key("level"_L1);
    w.string(rawValue(level));
    w.key("logs"_L1);
    platform::fields::write(w, logs);
    w.endObject();
    return w.ok() ? std::optional<QByteArray>(w.bytes()) : std::nullopt;
}

std::pair<QDateTime, QDateTime> weekInterval(const QDateTime &now, const QLocale &locale) {
    namespace Cal = platform::Calendar;
    const QDate day = Cal::dayOf(now);
    const int first = int(locale.firstDayOfWeek());  // 1 = Monday ... 7 = Sunday
    const int back = (day.dayOfWeek() - first + 7) % 7;
    const QDate startDay = Cal::addDays(day, -back);
    return {Cal::startOfDay(startDay), Cal::startOfDay(Cal::addDays(startDay, 7))};
}

GymStore::GymStore(const QString &userID, QObject *parent)
    : QObject(parent), m_file(userID, QStringLiteral("gym.json"), QStringLiteral("gym.")) {
    // The keychain holds the same bytes as the file, so one decoder reads both.
    // A copy the keyring answers for late joins what was done meanwhile: logs by their ids,
    // and a level chosen meanwhile.
    const auto lateCopy = [this](std::optional<GymData> &&copy) {
        if (copy)
            mergeCopy(m_data, std::move(*copy), m_file.copy().mergeNote());
        emit dataChanged();
        save();
    };
    // The file, readable again, joins what was done while it was not: as a copy would, by what
    // was noted meanwhile (a level chosen then stays).
    const auto fileBack = [this](GymData &&file, const QJsonObject &meanwhile) {
        mergeCopy(m_data, std::move(file), meanwhile);
        emit dataChanged();
        save();
    };
    if (std::optional<GymData> loaded =
            m_file.load<GymData>(GymData::decode, GymData::decode, {this, lateCopy, fileBack}))
        m_data = std::move(*loaded);
}

void GymStore::log(const Workout &workout, qint64 seconds) {
    WorkoutLog entry;
    entry.id = QUuid::createUuid();
    entry.workoutID = workout.id;
    entry.name = workout.name;
    entry.level = workout.level;
    entry.date = platform::Timestamp::now();
    entry.seconds = std::clamp<qint64>(seconds, 0, WorkoutLog::maxSeconds);
    m_data.logs.append(entry);
    emit dataChanged();
    save();
}

namespace {
const QString levelChosenKey = QStringLiteral("levelChosen");
}

void GymStore::mergeCopy(GymData &mine, GymData &&copy, const QJsonObject &note) {
    platform::DocumentFile::mergeById(mine.logs, std::move(copy.logs), [](const WorkoutLog &l) { return l.id; });
    if (!note.value(levelChosenKey).toBool())
        mine.level = copy.level;
}

void GymStore::setLevel(GymLevel level) {
    m_data.level = level;
    // Kept with the mark, not in memory only: a merge in a later run keeps the choice too.
    m_file.noteChange([](QJsonObject &note) { note.insert(levelChosenKey, true); });
    emit dataChanged();
    save();
}

void GymStore::setLevelRank(int rank) {
    if (rank >= 0 && rank <= 2)
        setLevel(GymLevel(rank));
}

void GymStore::logWorkout(const QString &workoutID, double seconds) {
    const Workout *w = GymLibrary::workout(workoutID);
    if (!w || std::isnan(seconds))
        return;
    log(*w, qint64(std::clamp(seconds, 0.0, double(WorkoutLog::maxSeconds))));
}

std::optional<Workout> GymStore::nextWorkout() const {
    const QList<Workout> list = GymLibrary::workouts(m_data.level);
    if (list.isEmpty())
        return std::nullopt;
    // Stored order decides, not the dates.
    for (auto it = m_data.logs.crbegin(); it != m_data.logs.crend(); ++it) {
        if (it->level != m_data.level)
            continue;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == it->workoutID)
                return list[(i + 1) % list.size()];
        return list.first();
    }
    return list.first();
}

QString GymStore::nextWorkoutId() const {
    const std::optional<Workout> w = nextWorkout();
    return w ? w->id : QString();
}

int GymStore::workoutsThisWeek() const {
    const auto [start, end] = weekInterval(platform::Clock::now());
    if (!start.isValid() || !end.isValid())
        return 0;
    const platform::Timestamp from = platform::Timestamp::fromDateTime(start);
    const platform::Timestamp to = platform::Timestamp::fromDateTime(end);
    int n = 0;
    for (const WorkoutLog &log : m_data.logs)
        n += (log.date >= from && log.date <= to) ? 1 : 0;
    return n;
}

int GymStore::totalMinutes() const {
    // Each log holds at most maxSeconds, so the sum fits for any number of logs a person
    // could make; the minutes are held at the largest int all the same.
    qint64 seconds = 0;
    for (const WorkoutLog &log : m_data.logs) {
        if (__builtin_add_overflow(seconds, log.seconds, &seconds))
            return std::numeric_limits<int>::max();
    }
    return int(std::min<qint64>(seconds / 60, std::numeric_limits<int>::max()));
}

void GymStore::save() {
    const std::optional<QByteArray> bytes = m_data.encode();
    if (!bytes) {
        m_file.reportUnsaved(QStringLiteral("The workout log holds a value that can't be stored"));
        return;
    }
    // The keychain copy is written even when the file could not be.
    m_file.write(*bytes);
    m_file.copy().mirror(*bytes);
}

}  // namespace gym
