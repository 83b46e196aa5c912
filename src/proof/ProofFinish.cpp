/*
 * Turns a submitted proof into a logged one and reports what that changed. finish() reads the lock
 * and the worked-day count, runs the steps of the FinishSteps it was given, then reads both again,
 * so its result is a comparison of before and after. LiveFinishSteps forwards those steps to the
 * store, the lock state and the lock rules; it tolerates a null store or lock.
 */
#include "proof/ProofFinish.h"

#include "lock/LockBackup.h"
#include "lock/NotificationScheduler.h"
#include "lockrules/LockLogic.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"
#include "problems/WorkedMessages.h"

namespace proof {

QDateTime LiveFinishSteps::now() { return platform::Clock::now(); }

bool LiveFinishSteps::isLocked() {
    return m_lock ? m_lock->isLocked() : lockrules::LockLogic::isLocked(now());
}

int LiveFinishSteps::workedDays() { return m_store ? m_store->workedDays() : 0; }

void LiveFinishSteps::submitProof(const problems::DailyPick &pick, const QString &note,
                                  const QList<problems::ProofMedia> &media, bool solved,
                                  std::optional<bool> aiChecked) {
    if (m_store)
        m_store->submitProof(pick, note, media, solved, aiChecked);
}

void LiveFinishSteps::creditCompletion(const QDateTime &now) { lockrules::LockLogic::creditCompletion(now); }
void LiveFinishSteps::saveLockBackup() { lock::LockBackup::save(); }
void LiveFinishSteps::rescheduleReminders() { lock::NotificationScheduler::reschedule(); }

void LiveFinishSteps::refreshLock() {
    if (m_lock)
        m_lock->refresh();
}

QString LiveFinishSteps::nextWorkedMessage() { return problems::WorkedMessages::next(); }

std::optional<int> milestoneFor(int workedBefore, int workedAfter) {
    // Going from 6 to 7 worked days gives 7, while 7 to 8 gives nothing. Zero needs its own test
    // because 0 % 7 is 0 too.
    if (workedAfter > workedBefore && workedAfter >= 1 && workedAfter % 7 == 0)
        return workedAfter;
    return std::nullopt;
}

FinishResult finish(FinishSteps &steps, const problems::DailyPick &pick, const QString &note,
                    const QList<problems::ProofMedia> &media, bool solved, std::optional<bool> aiChecked) {
    // Both readings must come before submitProof() and creditCompletion(), or an unlock or a new
    // worked day could not be told from the state before.
    const bool wasLocked = steps.isLocked();
    const int before = steps.workedDays();
    steps.submitProof(pick, note, media, solved, aiChecked);
    steps.creditCompletion(steps.now());
    steps.saveLockBackup();
    steps.rescheduleReminders();
    // Must precede the second isLocked(): with a LockState present, that call asks the object, not
    // the rules just credited.
    steps.refreshLock();
    FinishResult result;
    result.unlockedApps = wasLocked && !steps.isLocked();
    result.message = steps.nextWorkedMessage();
    result.milestone = milestoneFor(before, steps.workedDays());
    return result;
}

}  // namespace proof
