#pragma once
// The problems tab's navigation: its route kinds, in their declaration order.
#include "kit/NavPath.h"

namespace problems {

class ProblemsPath : public kit::NavPath {
    Q_OBJECT
    QML_ELEMENT
public:
    // For QML: ProblemsPath.Section. A Section route carries the section's id.
    enum Kind { Section };
    Q_ENUM(Kind)

    explicit ProblemsPath(QObject *parent = nullptr) : NavPath(Section + 1, {Section}, parent) {}
};

// A route of this tab: its kind is a ProblemsPath::Kind.
using ProblemsRoute = kit::Route;

}  // namespace problems
