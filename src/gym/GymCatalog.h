#pragma once
// The library and its texts as the gym screens show them: the singleton `GymCatalog` of
// Brimlow.Gym. Levels are passed as their rank (0 starter, 1 mid, 2 high).
#include "gym/GymLibrary.h"
#include "kit/RecordList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace gym {

// "3 × 10 reps · per side · rest 30s" (sets) or "40 sec · rest 20s" (circuits).
QString itemDetail(const Workout &workout, const WorkoutItem &item);
// "25 min · 5 exercises", with " · 3 rounds" for circuits.
QString rowLine(const Workout &workout);

// An exercise as the screens show it.
struct ExerciseInfo {
    Q_GADGET
    QML_VALUE_TYPE(exerciseinfo)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString levelTitle MEMBER levelTitle)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString muscles MEMBER muscles)
    Q_PROPERTY(QString howTo MEMBER howTo)

public:
    QString id;
    QString name;
    int level = 0;
    QString levelTitle;
    QString icon;
    QString muscles;
    QString howTo;
    friend bool operator==(const ExerciseInfo &, const ExerciseInfo &) = default;
};

// One row of a workout's page: the item's own id, its exercise and the sets line.
struct WorkoutItemInfo {
    Q_GADGET
    QML_VALUE_TYPE(workoutiteminfo)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString exerciseId MEMBER exerciseId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString detail MEMBER detail)

public:
    QString id;
    QString exerciseId;
    QString name;
    QString icon;
    QString detail;
    friend bool operator==(const WorkoutItemInfo &, const WorkoutItemInfo &) = default;
};

// A workout as the screens show it; a default value (empty id) stands for none. `goal` is the
// goal's rank (0 muscle, 1 fat loss, 2 both).
struct WorkoutInfo {
    Q_GADGET
    QML_VALUE_TYPE(workoutinfo)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString levelTitle MEMBER levelTitle)
    Q_PROPERTY(int goal MEMBER goal)
    Q_PROPERTY(QString goalTitle MEMBER goalTitle)
    Q_PROPERTY(int minutes MEMBER minutes)
    Q_PROPERTY(QString minutesText MEMBER minutesText)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString equipment MEMBER equipment)
    Q_PROPERTY(int rounds MEMBER rounds)
    Q_PROPERTY(QString roundsText MEMBER roundsText)
    Q_PROPERTY(QString rowLine MEMBER rowLine)
    Q_PROPERTY(QString sectionLabel MEMBER sectionLabel)
    Q_PROPERTY(QList<gym::WorkoutItemInfo> items MEMBER items)

public:
    QString id;
    QString name;
    int level = 0;
    QString code;
    QString levelTitle;
    int goal = 0;
    QString goalTitle;
    int minutes = 0;
    QString minutesText;
    QString summary;
    QString equipment;
    int rounds = 0;
    QString roundsText;
    QString rowLine;
    QString sectionLabel;
    QList<WorkoutItemInfo> items;
    friend bool operator==(const WorkoutInfo &, const WorkoutInfo &) = default;
};

class GymCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static GymCatalog *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString levelTitle(int rank) const;
    Q_INVOKABLE QString levelCode(int rank) const;
    Q_INVOKABLE QString levelDescription(int rank) const;
    Q_INVOKABLE QColor levelColor(int rank) const;
    // The workouts (WorkoutInfo) and exercises (ExerciseInfo) of the level in table order,
    // one list each, kept by the catalog.
    Q_INVOKABLE kit::RecordList *workouts(int rank);
    Q_INVOKABLE kit::RecordList *exercises(int rank);
    // Empty for an unknown workout id.
    Q_INVOKABLE gym::WorkoutInfo workout(const QString &id) const;
    // The exercise, or the stand-in for an unknown id.
    Q_INVOKABLE gym::ExerciseInfo exercise(const QString &id) const;

    static WorkoutInfo info(const Workout &w);
    static ExerciseInfo info(const Exercise &e);

private:
    kit::RecordList *m_workouts[3] = {};
    kit::RecordList *m_exercises[3] = {};
};

}  // namespace gym
