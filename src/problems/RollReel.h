#pragma once
// The rules of the daily roll, without any screen: which open problems may be rolled, the
// winner drawn first, the reel of random entries that always ends on it, and the timing of
// the spin that walks through the reel.
#include "problems/UserData.h"

#include <QList>
#include <QUuid>
#include <functional>
#include <optional>

namespace problems {

// One open problem with the section that holds it, both copied when the roll starts so
// later changes to the document do not reach a running spin.
struct RollCandidate {
    Problem problem;
    ProblemSection section;

    // The reel compares entries by problem only.
    friend bool operator==(const RollCandidate &a, const RollCandidate &b) { return a.problem.id == b.problem.id; }
};

namespace RollReel {

// Returns a uniformly drawn index in [0, n); n is at least 1.
using RandomIndex = std::function<qsizetype(qsizetype n)>;
RandomIndex systemRandom();

// Open problems of every section (no id) or of the section with that id, in stored order.
QList<RollCandidate> candidates(const UserData &data, const std::optional<QUuid> &sectionID = std::nullopt);
int openCount(const ProblemSection &section);

inline constexpr int drawsForOne = 14;
inline constexpr int drawsForMany = 32;
inline constexpr double pauseBeforeLanding = 0.25;  // s
inline constexpr double stepAnimationCap = 0.22;    // s

// A reel that ends on `winner`: 15 entries of the one candidate, or 32 random draws with no
// two equal neighbours, one more entry when the last draw equals the winner, then the winner.
// `candidates` must not be empty.
QList<RollCandidate> build(const QList<RollCandidate> &candidates, const RollCandidate &winner,
                           const RandomIndex &random);

// Step i (1 ... n - 1) of a reel of length n.
double stepDelay(int i, int n);          // s: 0.05 + 0.45 (i / n)^3
double stepAnimation(int i, int n);      // s: the delay, at most 0.22
double stepIntensity(int i, int n);      // 0.35 + 0.65 i / n
qint64 stepDelayNanoseconds(int i, int n);

}  // namespace RollReel

}  // namespace problems
