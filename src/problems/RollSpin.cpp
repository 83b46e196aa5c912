/*
 * Runs one roll from the draw to the stored pick. roll() checks that a pick may be made, fixes the
 * winner and its reel, then starts a chain in which each wait moves the index, signals the step
 * and schedules the next. After the last entry and a short pause, land() stores the winner. The
 * running flag spans the whole chain and keeps a second roll out.
 */
#include "problems/RollSpin.h"

#include "platform/desktop/Haptics.h"
#include "problems/ProblemStore.h"

#include <QTimer>
#include <chrono>

namespace problems {

namespace {

void timerWait(qint64 nanoseconds, QObject *context, std::function<void()> done) {
    // Adding half a millisecond before dividing rounds to the nearest one: 50,012,522 ns becomes
    // 50 ms.
    const auto ms = std::chrono::milliseconds((nanoseconds + 500'000) / 1'000'000);
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(done));
}

}  // namespace

RollSpin::RollSpin(ProblemStore *store)
    : QObject(store), m_store(store), m_random(RollReel::systemRandom()), m_wait(timerWait) {}

RollSpin *RollSpin::forStore(ProblemStore *store) {
    if (!store)
        return nullptr;
    // The store's child list is the only record of the spin, so it must stay a direct child of the
    // store.
    if (auto *spin = store->findChild<RollSpin *>(QString(), Qt::FindDirectChildrenOnly))
        return spin;
    return new RollSpin(store);
}

void RollSpin::setRandom(RollReel::RandomIndex random) {
    m_random = random ? std::move(random) : RollReel::systemRandom();
}

void RollSpin::setWait(Wait wait) { m_wait = wait ? std::move(wait) : Wait(timerWait); }

RollSpin::Outcome RollSpin::roll(const std::optional<QUuid> &sectionID) {
    if (m_running)
        return Outcome::Ignored;
    const UserData &data = m_store->data();
    if (data.currentPick)
        return Outcome::Empty;
    const QList<RollCandidate> candidates = RollReel::candidates(data, sectionID);
    if (candidates.isEmpty())
        return Outcome::Empty;

    // The winner is fixed before anything is shown; the reel is built around it.
    const RollCandidate winner = candidates[m_random(candidates.size())];
    // Taken from the winner, since with a section id every candidate comes from that section.
    m_sectionName = sectionID ? std::optional<QString>(winner.section.name) : std::nullopt;
    m_reel = RollReel::build(candidates, winner, m_random);
    m_index = 0;
    m_running = true;
    emit reelChanged();
    emit indexChanged();
    emit runningChanged();
    scheduleStep(1);
    return Outcome::Rolling;
}

void RollSpin::scheduleStep(int step) {
    const int n = length();
    if (step >= n) {
        m_wait(qint64(RollReel::pauseBeforeLanding * 1e9), this, [this] { land(); });
        return;
    }
    // One wait is pending at a time. The index moves before the signals, so listeners read the new
    // entry.
    m_wait(RollReel::stepDelayNanoseconds(step, n), this, [this, step, n] {
        m_index = step;
        emit indexChanged();
        emit stepped(step, RollReel::stepAnimation(step, n), RollReel::stepIntensity(step, n));
        platform::Haptics::instance()->rigid();
        scheduleStep(step + 1);
    });
}

void RollSpin::land() {
    // The pick goes to the store while the spin still counts as running, so a roll() made in
    // response is ignored.
    const RollCandidate &winner = m_reel.last();
    m_store->pick(winner.problem, winner.section);
    platform::Haptics::instance()->success();
    m_running = false;
    emit runningChanged();
    emit landed();
}

}  // namespace problems
