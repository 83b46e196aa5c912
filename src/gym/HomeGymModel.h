#pragma once
// The home gym page's texts: the Today card's steps, the next workout, the history and the
// block labels, from the gym store and the step counter.
#include "gym/GymStore.h"
#include "gym/StepCounter.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gym {

class HomeGymModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gym::GymStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(gym::StepCounter *steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
    Q_PROPERTY(double stepsFraction READ stepsFraction NOTIFY changed)
    Q_PROPERTY(QString stepsMessage READ stepsMessage NOTIFY changed)
    Q_PROPERTY(bool stepsGoalReached READ stepsGoalReached NOTIFY changed)
    Q_PROPERTY(QVariantMap next READ next NOTIFY changed)
    Q_PROPERTY(int weekCount READ weekCount NOTIFY changed)
    Q_PROPERTY(QString historyLabel READ historyLabel NOTIFY changed)
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)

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
    QVariantMap next() const;
    int weekCount() const;
    QString historyLabel() const;
    QVariantList history() const;  // the last six logs, newest first

    Q_INVOKABLE QString workoutsLabel(int rank) const;
    Q_INVOKABLE QString exercisesLabel(int rank) const;

signals:
    void storeChanged();
    void stepsChanged();
    void changed();

private:
    QPointer<GymStore> m_store;
    QPointer<StepCounter> m_steps;
};

}  // namespace gym
