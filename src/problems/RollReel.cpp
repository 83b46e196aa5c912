/*
 * Selects the unsolved problems a roll may choose from, lays out the sequence a spin walks
 * through, and sets the pace of that walk. The spin draws a winner from candidates() and passes
 * both to build(), which puts the winner last; the step functions then work from a position in
 * that reel and its length. The functions keep no state of their own, so a fixed random source
 * gives a repeatable reel.
 */
#include "problems/RollReel.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace problems::RollReel {

RandomIndex systemRandom() {
    return [](qsizetype n) { return static_cast<qsizetype>(QRandomGenerator::global()->bounded(quint64(n))); };
}

QList<RollCandidate> candidates(const UserData &data, const std::optional<QUuid> &sectionID) {
    QList<RollCandidate> out;
    for (const ProblemSection &section : data.sections) {
        if (sectionID && section.id != *sectionID)
            continue;
        for (const Problem &problem : section.problems)
            if (!problem.isSolved())
                out.append(RollCandidate{problem, section});
    }
    return out;
}

int openCount(const ProblemSection &section) {
    return static_cast<int>(std::count_if(section.problems.cbegin(), section.problems.cend(),
                                          [](const Problem &p) { return !p.isSolved(); }));
}

QList<RollCandidate> build(const QList<RollCandidate> &candidates, const RollCandidate &winner,
                           const RandomIndex &random) {
    const qsizetype n = candidates.size();
    const int draws = n == 1 ? drawsForOne : drawsForMany;
    // Neighbours can only differ when two different problems exist; a damaged document may
    // hold one problem id twice, and redrawing for a different one would then never end.
    QSet<QUuid> ids;
    for (const RollCandidate &c : candidates)
        ids.insert(c.problem.id);
    const bool canAlternate = ids.size() > 1;
    QList<RollCandidate> reel;
    reel.reserve(draws + 2);
    for (int d = 0; d < draws; ++d) {
        qsizetype pick = random(n);
        // Redraws until the problem differs from the previous entry, so with several ids the
        // random source must not return one index forever.
        while (canAlternate && !reel.isEmpty() && reel.last() == candidates[pick])
            pick = random(n);
        reel.append(candidates[pick]);
    }
    // With candidates A and B and winner A, a last draw of A gives ... A, B, A (34 entries); a
    // last draw of B gives 33.
    if (n > 1 && reel.last() == winner) {
        const auto other = std::find_if(candidates.cbegin(), candidates.cend(),
                                        [&](const RollCandidate &c) { return !(c == winner); });
        reel.append(other != candidates.cend() ? *other : winner);
    }
    reel.append(winner);
    return reel;
}

double stepDelay(int i, int n) {
    const double progress = double(i) / double(n);
    // Cubic slowdown: with n = 33, step 1 waits about 0.05 s and step 32 about 0.46 s.
    return 0.05 + 0.45 * progress * progress * progress;
}

double stepAnimation(int i, int n) { return std::min(stepDelay(i, n), stepAnimationCap); }

double stepIntensity(int i, int n) { return 0.35 + 0.65 * double(i) / double(n); }

qint64 stepDelayNanoseconds(int i, int n) { return static_cast<qint64>(stepDelay(i, n) * 1e9); }

}  // namespace problems::RollReel
