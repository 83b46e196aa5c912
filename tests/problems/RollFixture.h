#pragma once
// Shared by the roll tests: a waiting stand-in that holds each wait until the test lets it
// end, and a store seeded with sections of open and solved problems.
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "problems/ProblemStore.h"
#include "problems/RollSpin.h"
#include "problems/StoreFixture.h"

#include <QPointer>
#include <QRandomGenerator>
#include <functional>
#include <memory>

struct ManualWait {
    struct Pending {
        qint64 ns;
        QPointer<QObject> context;
        std::function<void()> done;
    };
    QList<qint64> delays;  // every wait asked for, in order
    QList<Pending> pending;

    problems::RollSpin::Wait fn() {
        return [this](qint64 ns, QObject *context, std::function<void()> done) {
            delays.append(ns);
            pending.append({ns, context, std::move(done)});
        };
    }
    // Ends the oldest wait; false when none is pending.
    bool fire() {
        if (pending.isEmpty())
            return false;
        Pending p = pending.takeFirst();
        if (p.context)
            p.done();
        return true;
    }
    int runAll() {
        int n = 0;
        while (fire())
            ++n;
        return n;
    }
};

struct RollWorld {
    StoreFixture fx;
    std::shared_ptr<platform::RecordingHaptics> haptics;

    void setUp() {
        fx.setUp();
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    void tearDown() {
        platform::Haptics::setEngine(nullptr);
        fx.tearDown();
    }

    // Adds a section holding `open` open problems and `solved` solved ones.
    static problems::ProblemSection addSection(problems::ProblemStore &store, const QString &name, int open,
                                               int solved = 0) {
        const problems::ProblemSection s = store.addSection(name);
        for (int i = 0; i < open + solved; ++i)
            store.addProblems(name + QStringLiteral(" problem ") + QString::number(i + 1), s.id);
        const problems::ProblemSection added = *std::find_if(
            store.data().sections.cbegin(), store.data().sections.cend(),
            [&](const problems::ProblemSection &x) { return x.id == s.id; });
        for (int i = open; i < open + solved; ++i)
            store.setSolved(true, added.problems[i].id, s.id);
        return *std::find_if(store.data().sections.cbegin(), store.data().sections.cend(),
                             [&](const problems::ProblemSection &x) { return x.id == s.id; });
    }

    static problems::RollReel::RandomIndex seeded(quint32 seed) {
        auto gen = std::make_shared<QRandomGenerator>(seed);
        return [gen](qsizetype n) { return static_cast<qsizetype>(gen->bounded(quint64(n))); };
    }
};
