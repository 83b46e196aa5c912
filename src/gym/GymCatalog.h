#pragma once
// The library and its texts as the gym screens show them: the singleton `GymCatalog` of
// Brimlow.Gym. Levels are passed as their rank (0 starter, 1 mid, 2 high).
#include "gym/GymLibrary.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace gym {

// "3 × 10 reps · per side · rest 30s" (sets) or "40 sec · rest 20s" (circuits).
QString itemDetail(const Workout &workout, const WorkoutItem &item);
// "25 min · 5 exercises", with " · 3 rounds" for circuits.
QString rowLine(const Workout &workout);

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
    // One map per workout / exercise of the level, in table order.
    Q_INVOKABLE QVariantList workouts(int rank) const;
    Q_INVOKABLE QVariantList exercises(int rank) const;
    // Empty map for an unknown workout id.
    Q_INVOKABLE QVariantMap workout(const QString &id) const;
    // The exercise, or the stand-in for an unknown id.
    Q_INVOKABLE QVariantMap exercise(const QString &id) const;

    static QVariantMap toMap(const Workout &w);
    static QVariantMap toMap(const Exercise &e);
};

}  // namespace gym
