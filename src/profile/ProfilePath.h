#pragma once
// The profile tab's navigation: its route kinds, in their declaration order.
#include "kit/NavPath.h"

namespace profile {

class ProfilePath : public kit::NavPath {
    Q_OBJECT
    QML_ELEMENT
public:
    // For QML: ProfilePath.ProofLog and so on. A Proof route carries the proof's id.
    enum Kind { ProofLog, Proof };
    Q_ENUM(Kind)

    explicit ProfilePath(QObject *parent = nullptr) : NavPath(Proof + 1, {Proof}, parent) {}
};

// A route of this tab: its kind is a ProfilePath::Kind.
using ProfileRoute = kit::Route;

}  // namespace profile
