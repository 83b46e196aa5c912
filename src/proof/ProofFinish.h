#pragma once
// The one place where a proof becomes a logged proof: store it, credit the lock period, back
// up the lock, re-plan the reminders, refresh the lock, pick an encouragement text, and see
// whether this proof completed a seventh worked day. The steps sit behind an interface so the
// order can be checked without a real store or lock.
#include "platform/LockState.h"
#include "problems/UserData.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace problems { class ProblemStore; }

namespace proof {

class FinishSteps {
public:
    virtual ~FinishSteps() = default;
    virtual QDateTime now() = 0;
    virtual bool isLocked() = 0;
    virtual int workedDays() = 0;
    virtual void submitProof(const problems::DailyPick &pick, const QString &note,
                             const QList<problems::ProofMedia> &media, bool solved,
                             std::optional<bool> aiChecked) = 0;
    virtual void creditCompletion(const QDateTime &now) = 0;
    virtual void saveLockBackup() = 0;
    virtual void rescheduleReminders() = 0;
    virtual void refreshLock() = 0;
    virtual QString nextWorkedMessage() = 0;
};

// The real steps: the user's store, the lock rules, the lock backup, the reminders, the
// app's lock state (absent: the lock is read from the rules).
class LiveFinishSteps : public FinishSteps {
public:
    LiveFinishSteps(problems::ProblemStore *store, platform::LockState *lock) : m_store(store), m_lock(lock) {}
    QDateTime now() override;
    bool isLocked() override;
    int workedDays() override;
    void submitProof(const problems::DailyPick &pick, const QString &note, const QList<problems::ProofMedia> &media,
                     bool solved, std::optional<bool> aiChecked) override;
    void creditCompletion(const QDateTime &now) override;
    void saveLockBackup() override;
    void rescheduleReminders() override;
    void refreshLock() override;
    QString nextWorkedMessage() override;

private:
    problems::ProblemStore *m_store;
    platform::LockState *m_lock;
};

struct FinishResult {
    bool unlockedApps = false;     // locked before, free after
    QString message;               // the encouragement text
    std::optional<int> milestone;  // worked days, when this proof reached a multiple of seven
};

// A new worked day that lands on 7, 14, 21, ...; a second proof on a day that already had
// one does not raise the count and never counts.
std::optional<int> milestoneFor(int workedBefore, int workedAfter);

FinishResult finish(FinishSteps &steps, const problems::DailyPick &pick, const QString &note,
                    const QList<problems::ProofMedia> &media, bool solved, std::optional<bool> aiChecked);

}  // namespace proof
