#pragma once
// The daily roll and its spin. One lives with each problem store (RollSpin::forStore), so a
// spin that has started always runs to its landing and stores the pick exactly once, even
// when the roll flow's screen is closed or destroyed halfway. Screens only observe it.
#include "problems/RollReel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace problems {

class ProblemStore;

class RollSpin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per problem store")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int length READ length NOTIFY reelChanged)

public:
    enum class Outcome {
        Ignored,  // a spin is already running: a second roll must never store a second pick
        Empty,    // a pick is already stored, or nothing open to roll
        Rolling,  // the reel is built and the spin has started
    };

    // Waits `nanoseconds`, then calls `done` unless `context` has gone.
    using Wait = std::function<void(qint64 nanoseconds, QObject *context, std::function<void()> done)>;

    // The store's spin, created on first use as a child of the store.
    static RollSpin *forStore(ProblemStore *store);

    // Rolls all sections (no id) or one section: draws the winner, builds the reel and starts
    // the spin, which ends by storing the winner as today's pick.
    Outcome roll(const std::optional<QUuid> &sectionID);

    bool running() const { return m_running; }
    int index() const { return m_index; }
    int length() const { return static_cast<int>(m_reel.size()); }
    const QList<RollCandidate> &reel() const { return m_reel; }
    // Absent when every section rolls.
    const std::optional<QString> &sectionName() const { return m_sectionName; }

    // The draw's source of chance (null: the system's) and the wait between the spin's steps
    // (null: a timer). The previews stop a spin halfway with the latter.
    void setRandom(RollReel::RandomIndex random);
    void setWait(Wait wait);

signals:
    void runningChanged();
    void indexChanged();
    void reelChanged();
    // Each step of the spin, after the index moved: how long its animation lasts (s) and the
    // strength of its tick (0 ... 1).
    void stepped(int index, double animationSeconds, double intensity);
    // The pick is stored.
    void landed();

private:
    explicit RollSpin(ProblemStore *store);
    void scheduleStep(int step);
    void land();

    ProblemStore *m_store;  // the parent: outlives this object
    RollReel::RandomIndex m_random;
    Wait m_wait;
    QList<RollCandidate> m_reel;
    std::optional<QString> m_sectionName;
    int m_index = 0;
    bool m_running = false;
};

}  // namespace problems
