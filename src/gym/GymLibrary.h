#pragma once
// The built-in home-gym content: 36 bodyweight exercises and 11 workouts in three levels.
// Fixed at build time; the tables' order is the order the screens list and the player plays.
#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace gym {

enum class GymLevel { starter, mid, high };

// "starter", "mid", "high"; exactly those words (case matters), else absent.
std::optional<GymLevel> levelFromRaw(const QString &raw);
QString rawValue(GymLevel level);
QString title(GymLevel level);  // "Starter", "Mid", "High"
QString code(GymLevel level);   // "ST", "MI", "HI"
QColor color(GymLevel level);   // the kit's level colour rule
QString description(GymLevel level);  // the level picker's line
const QList<GymLevel> &allLevels();

enum class WorkoutGoal { muscle, fatLoss, both };
QString title(WorkoutGoal goal);  // "Muscle", "Fat loss", "Muscle + fat loss"
QString rawValue(WorkoutGoal goal);

// What one set asks for.
struct Target {
    enum class Kind { reps, seconds, max };
    Kind kind = Kind::max;
    int value = 0;  // repetitions or seconds; unused for max

    static Target reps(int n) { return {Kind::reps, n}; }
    static Target seconds(int n) { return {Kind::seconds, n}; }
    static Target maxReps() { return {Kind::max, 0}; }

    QString text() const;   // "10 reps", "30 sec", "Max reps"
    QString shortText() const;  // "10", "30s", "max"
    friend bool operator==(const Target &, const Target &) = default;
};

struct Exercise {
    QString id;
    QString name;
    GymLevel level = GymLevel::starter;
    QString icon;
    QString muscles;
    QString howTo;
    friend bool operator==(const Exercise &, const Exercise &) = default;
};

struct WorkoutItem {
    QUuid id;
    QString exerciseID;
    int sets = 1;
    Target target;
    int rest = 0;
    std::optional<QString> note;
    friend bool operator==(const WorkoutItem &, const WorkoutItem &) = default;
};

struct Workout {
    QString id;
    QString name;
    GymLevel level = GymLevel::starter;
    WorkoutGoal goal = WorkoutGoal::both;
    int minutes = 0;
    QString summary;
    std::optional<QString> equipment;
    int rounds = 1;
    QList<WorkoutItem> items;
    // Workouts are one and the same when their ids are.
    friend bool operator==(const Workout &a, const Workout &b) { return a.id == b.id; }
};
inline size_t qHash(const Workout &w, size_t seed = 0) noexcept { return ::qHash(w.id, seed); }

namespace GymLibrary {
const QList<Exercise> &exercises();
const QList<Workout> &workouts();  // built once; item ids are fresh each run
// Exercise by id (exact match); absent when unknown.
const Exercise *byID(const QString &id);
QList<Exercise> exercises(GymLevel level);
QList<Workout> workouts(GymLevel level);
const Workout *workout(const QString &id);
// The exercise of an item's id, or the stand-in the screens show for an unknown id: the id
// as its name, starter level, a walking figure, no muscles or instructions.
Exercise resolve(const QString &exerciseID);
}  // namespace GymLibrary

}  // namespace gym
