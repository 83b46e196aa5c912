#pragma once
// The home gym page's texts: the Today card's steps, the next workout, the history and the
// block labels, from the gym store and the step counter.
#include "gym/GymCatalog.h"
#include "gym/GymStore.h"
#include "gym/StepCounter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace gym {

// A logged workout in the recent list: `subtitle` is its day and minutes.
struct WorkoutLogRow {
    Q_GADGET
    QML_VALUE_TYPE(workoutlogrow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString id;
    QString name;
    QString code;
    int level = 0;
    QString subtitle;
    friend bool operator==(const WorkoutLogRow &, const WorkoutLogRow &) = default;
};

class HomeGymModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gym::GymStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(gym::StepCounter *steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
    Q_PROPERTY(double stepsFraction READ stepsFraction NOTIFY changed)
    Q_PROPERTY(QString stepsMessage READ stepsMessage NOTIFY changed)
    Q_PROPERTY(bool stepsGoalReached READ stepsGoalReached NOTIFY changed)
    Q_PROPERTY(gym::WorkoutInfo next READ next NOTIFY changed)
    Q_PROPERTY(int weekCount READ weekCount NOTIFY changed)
    Q_PROPERTY(QString historyLabel READ historyLabel NOTIFY changed)
    // The last six logs (WorkoutLogRow), newest first.
    Q_PROPERTY(kit::RecordList *history READ history CONSTANT)

public:
    static constexpr int stepGoal = 10000;

    explicit HomeGymModel(QObject *parent = nullptr);

    GymStore *store() const { return m_store; }
    void setStore(GymStore *store);
    StepCounter *steps() const { return m_steps; }
    void setSteps(StepCounter *steps);

    QString stepsText() const;
    double stepsFraction() const;
    QString stepsMessage() const;
    bool stepsGoalReached() const;
    WorkoutInfo next() const;
    int weekCount() const;
    QString historyLabel() const;
    kit::RecordList *history() const { return m_history; }

    Q_INVOKABLE QString workoutsLabel(int rank) const;
    Q_INVOKABLE QString exercisesLabel(int rank) const;

signals:
    void storeChanged();
    void stepsChanged();
    void changed();

private:
    void showHistory();

    QPointer<GymStore> m_store;
    QPointer<StepCounter> m_steps;
    kit::RecordList *m_history = kit::RecordList::of<WorkoutLogRow>(this);
};

}  // namespace gym
