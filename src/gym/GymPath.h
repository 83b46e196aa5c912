#pragma once
// The home gym tab's navigation: its route kinds, in their declaration order.
#include "kit/NavPath.h"

namespace gym {

class GymPath : public kit::NavPath {
    Q_OBJECT
    QML_ELEMENT
public:
    // For QML: GymPath.Workout and so on. A Workout route carries the workout's id.
    enum Kind { Workout, Calculator, Tracker };
    Q_ENUM(Kind)

    explicit GymPath(QObject *parent = nullptr) : NavPath(Tracker + 1, {Workout}, parent) {}
};

// A route of this tab: its kind is a GymPath::Kind.
using GymRoute = kit::Route;

}  // namespace gym
