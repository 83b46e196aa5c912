#pragma once
// What the savings and personal-goal cards read and change: the user's savings goal and
// personal goals. The goals are kept in the user's problems document, so the problem store is
// the one that implements this; the cards take it as an interface and so sit here, beside
// the goals' rules, below the problems.
#include "goals/GoalPeriod.h"
#include "goals/SavingsGoal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace goals {

class GoalBook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An interface: the problem store implements it")

public:
    using QObject::QObject;

    virtual const std::optional<SavingsGoal> &savingsGoal() const = 0;
    virtual const QList<PersonalGoal> &personalGoals() const = 0;

    // The savings goal. An amount or target that is not a finite number is refused (false)
    // and nothing changes.
    virtual bool setSavingsGoal(const QString &name, double amount, GoalPeriod period, const QString &currency,
                                std::optional<double> target) = 0;
    virtual void checkInSavings(bool saved) = 0;
    virtual void undoSavingsCheckIn() = 0;
    virtual void deleteSavingsGoal() = 0;

    // Personal goals.
    virtual void addGoal(const QString &title, GoalPeriod period) = 0;
    virtual void deleteGoal(const QUuid &goalID) = 0;
    virtual void checkInGoal(const QUuid &goalID, std::optional<bool> done) = 0;

signals:
    void savingsChanged();
    void goalsChanged();
};

}  // namespace goals
