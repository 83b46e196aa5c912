#include "app/dev/previews/problems/RollPreviews.h"

#include "kit/Confetti.h"
#include "platform/LockState.h"
#include "problems/ProblemStore.h"
#include "problems/RollFlowModel.h"
#include "problems/RollSpin.h"

#include <QRandomGenerator>
#include <QTimer>
#include <memory>

namespace problems::RollPreviews {

namespace {

ProblemStore *sampleStore(QObject *owner, const QString &id) {
    auto *store = new ProblemStore(id, owner);
    store->markOnboarded();
    const auto add = [store](const QString &name, const QString &problems) {
        const ProblemSection s = store->addSection(name);
        store->addProblems(problems, s.id);
        return s.id;
    };
    add(QStringLiteral("School & Study"),
        QStringLiteral("I'm behind in math\nI put off homework until the last minute"));
    add(QStringLiteral("Sleep"), QStringLiteral("I stay up too late on my phone"));
    add(QStringLiteral("Body"), QStringLiteral("I skip breakfast\nI never stretch after sport\nI drink too little water"));
    const QUuid done = add(QStringLiteral("Money"), QStringLiteral("I spend my pocket money in the first week"));
    for (const ProblemSection &s : store->data().sections)
        if (s.id == done)
            store->setSolved(true, s.problems[0].id, s.id);
    return store;
}

}  // namespace

QVariantMap roll(platform::LockState *lock, QObject *owner, Roll state) {
    ProblemStore *store = sampleStore(owner, QStringLiteral("local-screenshot-roll"));
    RollSpin *spin = RollSpin::forStore(store);
    if (state == Roll::Empty) {
        const ProblemSection &s = store->data().sections.first();
        store->pick(s.problems.first(), s);
    } else if (state == Roll::Spinning || state == Roll::Landed) {
        // Spinning: the reel runs fast to a step near the middle and stays there. Landed: it
        // runs fast to the landing. Either way it starts before the screen, which follows it.
        // The same draw every time, so every shot shows the same reel and pick.
        auto chance = std::make_shared<QRandomGenerator>(7);
        spin->setRandom([chance](qsizetype n) { return qsizetype(chance->bounded(int(n))); });
        const bool stop = state == Roll::Spinning;
        spin->setWait([stop, spin](qint64, QObject *context, std::function<void()> done) {
            if (stop && spin->index() >= 9)
                return;
            QTimer::singleShot(0, context, std::move(done));
        });
        spin->roll(std::nullopt);
    }
    return {{QStringLiteral("store"), QVariant::fromValue(store)},
            {QStringLiteral("lock"), QVariant::fromValue(lock)},
            {QStringLiteral("showIntro"), state == Roll::Intro},
            {QStringLiteral("previewChooser"), state == Roll::Sections}};
}

bool landedAtRest(QObject *root) {
    const auto *flow = qobject_cast<RollFlowModel *>(root->property("flow").value<QObject *>());
    if (!flow || flow->phase() != RollFlowModel::Landed)
        return false;
    // The landing's springs end well before the confetti has fallen out of sight.
    const auto *confetti = root->findChild<kit::ConfettiView *>();
    return confetti && !confetti->running();
}

QVariantMap starter(QObject *owner) {
    auto *store = new ProblemStore(QStringLiteral("local-screenshot-starter"), owner);
    return {{QStringLiteral("store"), QVariant::fromValue(store)}};
}

}  // namespace problems::RollPreviews
