#pragma once
// The improvement tab's navigation: its route kinds, in their declaration order.
#include "kit/NavPath.h"

namespace improvement {

class ImprovementPath : public kit::NavPath {
    Q_OBJECT
    QML_ELEMENT
public:
    // For QML: ImprovementPath.Track and so on. A Track route carries the track's raw value,
    // a Skill route the skill's id.
    enum Kind { Calculator, Tracker, Track, Skill, Diet, Coach };
    Q_ENUM(Kind)

    explicit ImprovementPath(QObject *parent = nullptr) : NavPath(Coach + 1, {Track, Skill}, parent) {}
};

// A route of this tab: its kind is an ImprovementPath::Kind.
using ImprovementRoute = kit::Route;

}  // namespace improvement
