/*
 * Turns the gym store and the step counter into the display values of the home gym page. Either
 * source may be unset, so the getters fall back to zero, empty or "Not available". Changes in both
 * sources funnel into changed(), which notifies the computed properties and also rebuilds the
 * history rows.
 */
#include "gym/HomeGymModel.h"

#include "gym/GymCatalog.h"
#include "kit/Fmt.h"

#include <QLocale>
#include <algorithm>

namespace gym {

using namespace Qt::StringLiterals;

namespace {
const QString dot = u" · "_s;
}

HomeGymModel::HomeGymModel(QObject *parent) : QObject(parent) {
    connect(this, &HomeGymModel::changed, this, &HomeGymModel::showHistory);
}

void HomeGymModel::setStore(GymStore *store) {
    if (store == m_store)
        return;
    // The old source must be cut off first, or its changes would go on refreshing a page that no
    // longer shows it.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &GymStore::dataChanged, this, &HomeGymModel::changed);
    emit storeChanged();
    emit changed();
}

void HomeGymModel::setSteps(StepCounter *steps) {
    if (steps == m_steps)
        return;
    if (m_steps)
        disconnect(m_steps, nullptr, this, nullptr);
    m_steps = steps;
    if (m_steps) {
        connect(m_steps, &StepCounter::stepsChanged, this, &HomeGymModel::changed);
        connect(m_steps, &StepCounter::deniedChanged, this, &HomeGymModel::changed);
    }
    emit stepsChanged();
    emit changed();
}

QString HomeGymModel::stepsText() const {
    if (!m_steps || !m_steps->available())
        return QStringLiteral("Not available");
    const QLocale locale;
    return locale.toString(qint64(m_steps->steps())) + QStringLiteral(" / ") + locale.toString(qint64(stepGoal));
}

double HomeGymModel::stepsFraction() const {
    const int steps = m_steps ? m_steps->steps() : 0;
    // Capped for a bar: 2,500 steps give 0.25, and 12,500 give 1.0 rather than 1.25.
    return std::min(double(steps) / stepGoal, 1.0);
}

// A denied counter does not count as reaching the goal, even if it already holds 10,000 steps.
bool HomeGymModel::stepsGoalReached() const { return m_steps && !m_steps->denied() && m_steps->steps() >= stepGoal; }

QString HomeGymModel::stepsMessage() const {
    if (m_steps && m_steps->denied())
        return u"Allow Motion & Fitness in Settings → Steadfell to count steps."_s;
    if (stepsGoalReached())
        return u"10k done. Nice. 🔥"_s;
    return {};
}

WorkoutInfo HomeGymModel::next() const {
    if (!m_store)
        return {};
    const std::optional<Workout> w = m_store->nextWorkout();
    return w ? GymCatalog::info(*w) : WorkoutInfo();
}

int HomeGymModel::weekCount() const { return m_store ? m_store->workoutsThisWeek() : 0; }

QString HomeGymModel::historyLabel() const {
    return QStringLiteral("Recent workouts") + dot +
           QString::number(m_store ? m_store->totalMinutes() : 0) + QStringLiteral(" min total");
}

void HomeGymModel::showHistory() {
    QList<WorkoutLogRow> rows;
    const QList<WorkoutLog> logs = m_store ? m_store->data().logs : QList<WorkoutLog>();
    // Logs are appended as they are made, so walking back from the end gives newest first: of 8
    // logs, indexes 7 down to 2 are shown.
    for (qsizetype i = logs.size() - 1; i >= 0 && rows.size() < 6; --i) {
        const WorkoutLog &log = logs[i];
        // Whole minutes, but at least 1, so a 59-second log reads "1 min". The total in
        // historyLabel() rounds down the summed seconds instead, so the rows need not add up to
        // it.
        const qint64 minutes = std::max<qint64>(log.seconds / 60, 1);
        rows.append({log.id.toString(QUuid::WithoutBraces), log.name, code(log.level), int(log.level),
                     kit::Fmt::day(log.date.toDateTime().toLocalTime()) + dot + QString::number(minutes) +
                         QStringLiteral(" min")});
    }
    m_history->assign(rows);
}

QString HomeGymModel::workoutsLabel(int rank) const {
    // An out-of-range rank is pulled to the nearest level (5 becomes 2), unlike
    // GymStore::setLevelRank(), which ignores it.
    return title(GymLevel(qBound(0, rank, 2))) + QStringLiteral(" workouts");
}

QString HomeGymModel::exercisesLabel(int rank) const {
    const GymLevel level = GymLevel(qBound(0, rank, 2));
    return title(level) + QStringLiteral(" exercises") + dot + QString::number(GymLibrary::exercises(level).size());
}

}  // namespace gym
