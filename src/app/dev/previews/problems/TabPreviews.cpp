/*
 * Puts the problems tab into one sample state and returns the properties that show it. tab() makes
 * the store first, then picks a problem and, for the worked state, hands in a proof and credits
 * it. The lock flags are written after that, and the lock is refreshed last, so that it reads the
 * finished state.
 */
#include "app/dev/previews/problems/TabPreviews.h"

#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/LockState.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"
#include "problems/ProblemsTabModel.h"

namespace problems::TabPreviews {

namespace {

ProblemStore *sampleStore(QObject *owner) {
    auto *store = new ProblemStore(QStringLiteral("local-screenshot-tab"), owner);
    store->markOnboarded();
    const auto add = [store](const QString &name, const QString &problems) {
        // Only the ID of the returned section is used. It was returned before its problems were
        // added, so the code below reads sections back from data().
        const ProblemSection s = store->addSection(name);
        store->addProblems(problems, s.id);
    };
    add(QStringLiteral("School & Study"),
        QStringLiteral("I'm behind in math and every week the gap between me and the class gets a little bigger\n"
                       "I put off homework until the last minute"));
    add(QStringLiteral("Sleep"), QStringLiteral("I stay up too late on my phone"));
    add(QStringLiteral("Body"), QStringLiteral("I skip breakfast\nI never stretch after sport\nI drink too little water"));
    add(QStringLiteral("Money"), QStringLiteral("I spend my pocket money in the first week"));
    // Relies on "Money" being added last.
    const ProblemSection money = store->data().sections.last();
    store->setSolved(true, money.problems[0].id, money.id);
    return store;
}

// Needs a store with at least one section whose first entry holds a problem, because first() must
// not be called on an empty list.
void pickFirst(ProblemStore *store) {
    const ProblemSection s = store->data().sections.first();
    store->pick(s.problems.first(), s);
}

}  // namespace

QVariantMap tab(platform::LockState *lock, QObject *owner, Tab state) {
    using namespace lockrules;
    // Empty has a user ID of its own, so it shares no data with the store that sampleStore()
    // fills.
    ProblemStore *store = state == Tab::Empty ? new ProblemStore(QStringLiteral("local-screenshot-new"), owner)
                                              : sampleStore(owner);
    if (state == Tab::Picked || state == Tab::PickedLocked || state == Tab::ProblemSheet)
        pickFirst(store);
    if (state == Tab::Worked) {
        pickFirst(store);
        // The pick is dereferenced here, so pickFirst() has to run before it.
        store->submitProof(*store->data().currentPick, QStringLiteral("Did 20 minutes of math"), {}, false, true);
        LockLogic::creditCompletion(platform::Clock::now());
    }
    // The lock manager reads these on its next refresh, which is now.
    LockSettings::setFlag(LockSettings::forceLockKey, state == Tab::PickedLocked || state == Tab::Locked);
    // Both flags are written in every state, false as well as true, so a value set for an earlier
    // sample does not stay on.
    LockSettings::setFlag(LockSettings::bypassKey, state == Tab::Bypass);
    if (lock)
        lock->refresh();

    QVariantMap props{{QStringLiteral("store"), QVariant::fromValue(store)},
                      {QStringLiteral("lock"), QVariant::fromValue(lock)}};
    if (state == Tab::NewSection)
        props.insert(QStringLiteral("showNewSection"), true);
    if (state == Tab::ProblemSheet) {
        ProblemsTabModel reader;
        reader.setStore(store);
        props.insert(QStringLiteral("tipsPick"), QVariant::fromValue(reader.currentPick()));
    }
    return props;
}

}  // namespace problems::TabPreviews
