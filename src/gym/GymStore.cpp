#include "gym/GymStore.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QJsonDocument>
#include <cmath>

namespace gym {

using platform::JsonFields;
using platform::JsonWriter;

namespace {
inline QLatin1String k(const char *s) { return QLatin1String(s); }
}  // namespace

std::optional<WorkoutLog> WorkoutLog::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    WorkoutLog log;
    log.id = f.uuid(k("id"));
    log.workoutID = f.string(k("workoutID"));
    log.name = f.string(k("name"));
    const std::optional<GymLevel> level = levelFromRaw(f.string(k("level")));
    log.date = f.date(k("date"));
    log.seconds = f.integer(k("seconds"));
    if (!f.ok() || !level)
        return std::nullopt;
    log.level = *level;
    return log;
}

void WorkoutLog::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("workoutID"));
    w.string(workoutID);
    w.key(k("name"));
    w.string(name);
    w.key(k("level"));
    w.string(rawValue(level));
    w.key(k("date"));
    w.date(date);
    w.key(k("seconds"));
    w.integer(seconds);
    w.endObject();
}

std::optional<GymData> GymData::decode(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    JsonFields f(doc.object());
    GymData d;
    if (f.has(k("level"))) {
        const std::optional<GymLevel> level = levelFromRaw(f.string(k("level")));
        if (!f.ok() || !level)
            return std::nullopt;
        d.level = *level;
    }
    if (f.has(k("logs"))) {
        const QJsonArray array = f.array(k("logs"));
        std::optional<QList<WorkoutLog>> logs =
            f.ok() ? platform::decodeList<WorkoutLog>(array, [](const QJsonValue &v) { return WorkoutLog::fromJson(v); })
                   : std::nullopt;
        if (!logs)
            return std::nullopt;
        d.logs = std::move(*logs);
    }
    if (!f.ok())
        return std::nullopt;
    return d;
}

std::optional<QByteArray> GymData::encode() const {
    JsonWriter w;
    w.beginObject();
    w.key(k("level"));
    w.string(rawValue(level));
    w.key(k("logs"));
    w.beginArray();
    for (const WorkoutLog &log : logs)
        log.write(w);
    w.endArray();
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
    if (std::optional<GymData> loaded = m_file.load<GymData>(GymData::decode, GymData::decode))
        m_data = std::move(*loaded);
}

void GymStore::log(const Workout &workout, qint64 seconds) {
    WorkoutLog entry;
    entry.id = QUuid::createUuid();
    entry.workoutID = workout.id;
    entry.name = workout.name;
    entry.level = workout.level;
    entry.date = platform::Timestamp::now();
    entry.seconds = seconds;
    m_data.logs.append(entry);
    emit dataChanged();
    save();
}

void GymStore::setLevel(GymLevel level) {
    m_data.level = level;
    emit dataChanged();
    save();
}

void GymStore::setLevelRank(int rank) {
    if (rank >= 0 && rank <= 2)
        setLevel(GymLevel(rank));
}

void GymStore::logWorkout(const QString &workoutID, double seconds) {
    const Workout *w = GymLibrary::workout(workoutID);
    if (!w || !std::isfinite(seconds))
        return;
    log(*w, qint64(seconds));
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
    qint64 seconds = 0;
    for (const WorkoutLog &log : m_data.logs)
        seconds += log.seconds;
    return int(seconds / 60);
}

void GymStore::save() {
    const std::optional<QByteArray> bytes = m_data.encode();
    if (!bytes)
        return;
    // The keychain copy is written even when the file could not be.
    m_file.write(*bytes);
    m_file.mirror(*bytes);
}

}  // namespace gym
