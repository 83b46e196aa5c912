#pragma once
// The savings goal and the personal goals: records of the problems document, with the values
// their cards show (streaks, history strip, amount text, counts). The store that creates
// one gives it its id and creation time.
#include "goals/GoalPeriod.h"
#include "platform/data/JsonWriter.h"
#include "platform/time/Timestamp.h"

#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace platform {
class JsonValue;  // platform/data/JsonDocument.h
}

namespace goals {

struct SavingsGoal {
    QString name;
    double weeklyAmount = 0;  // per period, whatever the period
    QString currency;         // written in front of every amount
    std::optional<double> target;
    platform::Timestamp createdAt;
    QMap<QString, double> checkIns;  // period key -> amount saved (0: nothing saved)
    std::optional<GoalPeriod> period;  // absent means week

    GoalPeriod effectivePeriod() const { return period.value_or(GoalPeriod::Week); }

    // Periods in a row with an amount above 0 (see goals::streak).
    int streak() const;
    // Eight entries, oldest first, the last for the current period: absent before the goal's
    // first period or without a check-in, else whether the amount was above 0.
    QList<std::optional<bool>> recent() const;
    // Currency followed by the amount: whole amounts without decimals, others with two.
    QString format(double amount) const;
    double totalSaved() const;
    int timesSaved() const;  // check-ins above 0

    static std::optional<SavingsGoal> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;

    friend bool operator==(const SavingsGoal &, const SavingsGoal &) = default;
};

struct PersonalGoal {
    QUuid id;
    QString title;
    GoalPeriod period = GoalPeriod::Week;
    platform::Timestamp createdAt;
    QMap<QString, bool> checkIns;  // period key -> done

    // Periods in a row answered "done" (see goals::streak).
    int streak() const;
    int timesDone() const;

    static std::optional<PersonalGoal> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;

    friend bool operator==(const PersonalGoal &, const PersonalGoal &) = default;
};

}  // namespace goals
