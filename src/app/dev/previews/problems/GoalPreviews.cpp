/*
 * Fills sample stores with savings and personal goals through the store's ordinary calls. Since an
 * answer counts for the current period, history is made by freezing the application clock at
 * earlier moments and answering there. That clock is shared, so it is released before the present
 * period is answered. The results are property maps for the card preview, with extra keys for the
 * card to show and for an open sheet.
 */
#include "app/dev/previews/problems/GoalPreviews.h"

#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"

#include <QQmlEngine>

namespace problems::GoalPreviews {

namespace {

// Returns a store without goals, owned by `owner` and kept from the QML engine. Callers use
// different ids, so the savings, editor and personal samples do not mix.
ProblemStore *newStore(const QString &id, QObject *owner) {
    auto *store = new ProblemStore(id, owner);
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // The screenshot folder is fresh, but start clean should an old one be reused.
    store->deleteSavingsGoal();
    for (const PersonalGoal &g : store->data().goals)
        store->deleteGoal(g.id);
    return store;
}

// Answers for earlier periods go in with the clock moved back; the clock is restored after.
template <typename Answer>
void answerBack(GoalPeriod period, const QList<int> &periodsBack, Answer answer) {
    // Must be read before the first freeze. Read inside the loop it would give the frozen time,
    // and {3, 2, 1} would land 3, 5 and 6 periods back.
    const QDateTime now = platform::Clock::now();
    for (const int n : periodsBack) {
        platform::Clock::freezeAt(period.back(n, now));
        answer(n);
    }
    platform::Clock::setSource({});
}

QVariantMap props(ProblemStore *store, const QString &card = QString()) {
    QVariantMap p{{QStringLiteral("store"), QVariant::fromValue(store)}};
    if (!card.isEmpty())
        p.insert(QStringLiteral("card"), card);
    return p;
}

}  // namespace

QVariantMap savingsCard(QObject *owner, Savings state) {
    ProblemStore *store = newStore(QStringLiteral("local-screenshot-savings"), owner);
    if (state == Savings::Empty)
        return props(store);
    const bool monthly = state == Savings::Monthly;
    const GoalPeriod period = monthly ? GoalPeriod::Month : GoalPeriod::Week;
    // Created well before the strip starts, so every cell can hold an answer.
    platform::Clock::freezeAt(period.back(10, platform::Clock::now()));
    store->setSavingsGoal(monthly ? QString() : QStringLiteral("New bike"), monthly ? 40 : 10, period,
                          monthly ? QStringLiteral("$") : QStringLiteral("€"),
                          monthly ? std::nullopt : std::optional<double>(300));
    // The clock must be back in the present here, as answerBack counts from it. Left frozen, the
    // answers would land 11 to 16 periods ago, before the goal was created.
    platform::Clock::setSource({});
    // Period 4 gets a no and period 3 no answer at all; 6, 5, 2 and 1 get a yes.
    answerBack(period, {6, 5, 4, 2, 1}, [store](int n) { store->checkInSavings(n != 4); });
    // Question takes neither branch below, so its current week stays open.
    if (state == Savings::Saved)
        store->checkInSavings(true);
    if (monthly)
        store->checkInSavings(false);
    return props(store);
}

QVariantMap savingsEditor(QObject *owner) {
    ProblemStore *store = newStore(QStringLiteral("local-screenshot-savings-editor"), owner);
    store->setSavingsGoal(QStringLiteral("New phone"), 12.5, GoalPeriod::Week, QStringLiteral("€"), 300);
    QVariantMap p = props(store);
    p.insert(QStringLiteral("sheetOpen"), true);
    return p;
}

QVariantMap newGoalSheet(QObject *owner) {
    QVariantMap p = personalGoals(owner, false);
    p.insert(QStringLiteral("sheetOpen"), true);
    return p;
}

QVariantMap personalGoals(QObject *owner, bool empty) {
    ProblemStore *store = newStore(QStringLiteral("local-screenshot-goals"), owner);
    if (empty)
        return props(store, QStringLiteral("goals"));
    store->addGoal(QStringLiteral("Read 10 pages"), GoalPeriod::Day);
    store->addGoal(QStringLiteral("Gym 3× a week"), GoalPeriod::Week);
    store->addGoal(QStringLiteral("Call grandma"), GoalPeriod::Month);
    store->addGoal(QStringLiteral("No phone after 22:00"), GoalPeriod::Day);
    // A copy, so the ids stay usable while the check-ins change the store. The indexes below rely
    // on the order in which the goals were added.
    const QList<PersonalGoal> goals = store->data().goals;
    answerBack(GoalPeriod::Day, {3, 2, 1}, [&](int) { store->checkInGoal(goals[0].id, true); });
    answerBack(GoalPeriod::Week, {2, 1}, [&](int) { store->checkInGoal(goals[1].id, true); });
    // With the two weeks before, this makes three in a row. The daily reading goal stays open
    // today, and the monthly goal has no answer.
    store->checkInGoal(goals[1].id, true);
    store->checkInGoal(goals[3].id, false);
    return props(store, QStringLiteral("goals"));
}

}  // namespace problems::GoalPreviews
