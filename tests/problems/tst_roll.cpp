// The daily roll without a screen: candidates, the reel built around the winner, the spin's
// timing and haptics, and that a pick is stored exactly once.
#include "RollFixture.h"
#include "problems/RollFlowModel.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

using namespace problems;

namespace {

const QString user = QStringLiteral("local-5A1B3C2A-0000-4000-8000-000000000042");

// The section id is new on each call, so two candidates made here never share a section, even
// though both sections are named S. The problem id is new as well unless the caller passes one, as
// duplicateIdsStillEnd does.
RollCandidate candidate(const QString &text, const QUuid &id = QUuid::createUuid()) {
    RollCandidate c;
    c.problem.id = id;
    c.problem.text = text;
    c.section.id = QUuid::createUuid();
    c.section.name = QStringLiteral("S");
    return c;
}

// Texts run from P0 upwards and each candidate has its own problem id, so the reel tests can tell
// entries apart by id.
QList<RollCandidate> candidates(int n) {
    QList<RollCandidate> out;
    for (int i = 0; i < n; ++i)
        out << candidate(QStringLiteral("P%1").arg(i));
    return out;
}

}  // namespace

class TestRoll : public QObject {
    Q_OBJECT
    RollWorld world;

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    // Qt Test runs init and cleanup around each data row as well as each plain test, so the three
    // reelShape rows do not share a world.
    void init() { world.setUp(); }
    void cleanup() { world.tearDown(); }

    // addSection takes the number of open problems, then of solved ones. A has two open and one
    // solved, B only solved ones, C one open. Only open problems may come out, in document order,
    // and a section id narrows them to that section. An id the document doesn't hold gives an
    // empty list, the same as a section with everything solved.
    void candidatesFollowTheDocument() {
        ProblemStore store(user);
        const ProblemSection a = RollWorld::addSection(store, QStringLiteral("A"), 2, 1);
        const ProblemSection b = RollWorld::addSection(store, QStringLiteral("B"), 0, 2);
        const ProblemSection c = RollWorld::addSection(store, QStringLiteral("C"), 1);

        const QList<RollCandidate> all = RollReel::candidates(store.data());
        QStringList texts;
        for (const RollCandidate &x : all)
            texts << x.section.name + QLatin1Char(':') + x.problem.text;
        QCOMPARE(texts, (QStringList{"A:A problem 1", "A:A problem 2", "C:C problem 1"}));
        QCOMPARE(RollReel::candidates(store.data(), c.id).size(), 1);
        QVERIFY(RollReel::candidates(store.data(), b.id).isEmpty());
        QVERIFY(RollReel::candidates(store.data(), QUuid::createUuid()).isEmpty());
        QCOMPARE(RollReel::openCount(a), 2);
    }

    // With a single candidate no two neighbours can differ, so the reel is a short run of 15
    // copies. The counter shows that 14 of them are drawn and one is placed without a draw.
    void oneCandidateGivesFifteenOfIt() {
        const QList<RollCandidate> one = candidates(1);
        int draws = 0;
        const QList<RollCandidate> reel = RollReel::build(one, one[0], [&](qsizetype n) {
            ++draws;
            return n - 1;
        });
        QCOMPARE(reel.size(), 15);
        QCOMPARE(draws, 14);
        for (const RollCandidate &x : reel)
            QCOMPARE(x.problem.id, one[0].problem.id);
    }

    // The reel's rules, over many random sources.
    void reelShape_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("seven") << 7;
    }
    // The random source takes a count and returns an index below it. Each seed picks a winner
    // first and then feeds the same sequence to build, so 400 seeds give 400 repeatable reels for
    // each n.
    void reelShape() {
        QFETCH(int, n);
        const QList<RollCandidate> list = candidates(n);
        int longReels = 0;
        for (quint32 seed = 1; seed <= 400; ++seed) {
            const auto random = RollWorld::seeded(seed);
            const RollCandidate winner = list[random(n)];
            const QList<RollCandidate> reel = RollReel::build(list, winner, random);
            QCOMPARE(reel.last().problem.id, winner.problem.id);
            for (qsizetype i = 1; i < reel.size(); ++i)
                QVERIFY2(!(reel[i] == reel[i - 1]), qPrintable(QStringLiteral("seed %1 at %2").arg(seed).arg(i)));
            // 34 exactly when the 32nd draw was the winner, and then the inserted entry is the
            // first candidate that is not the winner.
            QVERIFY(reel.size() == 33 || reel.size() == 34);
            // Entry 31 is the 32nd draw. If it is already the winner, putting the winner straight
            // after it would repeat a neighbour, so another candidate goes between them: winner at
            // 31, other at 32, winner at 33, which makes 34. Otherwise the winner follows directly
            // at 32, which makes 33.
            if (reel.size() == 34) {
                ++longReels;
                QCOMPARE(reel[31].problem.id, winner.problem.id);
                const RollCandidate &firstOther = list[0] == winner ? list[1] : list[0];
                QCOMPARE(reel[32].problem.id, firstOther.problem.id);
            } else {
                QVERIFY(!(reel[31] == winner));
            }
            // With two candidates, the rule that neighbours differ leaves only strict alternation,
            // so each entry must equal the one two places before it.
            if (n == 2)
                for (qsizetype i = 2; i < reel.size(); ++i)
                    QCOMPARE(reel[i].problem.id, reel[i - 2].problem.id);
        }
        // Both lengths have to turn up among the seeds, or one branch above would pass without
        // having been tried.
        QVERIFY(longReels > 0);
        QVERIFY(longReels < 400);
    }

    // Neighbours are compared as candidates, not by their text. Two problems that read the same
    // may therefore stand side by side, and with only two in the list they must.
    void sameTextDifferentProblemsMayNeighbour() {
        const QList<RollCandidate> list{candidate(QStringLiteral("Same")), candidate(QStringLiteral("Same"))};
        const QList<RollCandidate> reel = RollReel::build(list, list[0], RollWorld::seeded(7));
        QVERIFY(reel.size() >= 33);
        QCOMPARE(reel[1].problem.text, reel[0].problem.text);
        QVERIFY(!(reel[1] == reel[0]));
    }

    // A damaged document may hold one problem id twice: the reel must still end.
    void duplicateIdsStillEnd() {
        const QUuid id = QUuid::createUuid();
        const QList<RollCandidate> list{candidate(QStringLiteral("A"), id), candidate(QStringLiteral("B"), id)};
        const QList<RollCandidate> reel = RollReel::build(list, list[1], RollWorld::seeded(3));
        // Both candidates carry the same problem id, so an id check could not tell which one the
        // reel ends on. The length is the one with the extra entry, and the text shows that the
        // last entry is the chosen winner B.
        QCOMPARE(reel.size(), 34);
        QCOMPARE(reel.last().problem.text, QStringLiteral("B"));
    }

    // For a reel of n entries, sum is the total of all step delays in seconds and last is the
    // final one. firstCapped is the first step whose animation is shorter than its delay. The two
    // intensities belong to steps 1 and n - 1.
    void timing_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("last");
        QTest::addColumn<int>("firstCapped");
        QTest::addColumn<double>("firstIntensity");
        QTest::addColumn<double>("lastIntensity");
        QTest::newRow("15") << 15 << 2.17 << 0.416 << 11 << 0.393 << 0.957;
        QTest::newRow("33") << 33 << 5.09 << 0.460 << 24 << 0.370 << 0.980;
        QTest::newRow("34") << 34 << 5.25 << 0.462 << 25 << 0.369 << 0.981;
    }
    // Entry 0 is there from the start, so a reel of n entries has steps 1 to n - 1. The tolerances
    // match the rounding of the table, for example 0.005 for sums given to two decimals.
    void timing() {
        QFETCH(int, n);
        QFETCH(double, sum);
        QFETCH(double, last);
        QFETCH(int, firstCapped);
        QFETCH(double, firstIntensity);
        QFETCH(double, lastIntensity);
        double total = 0;
        int capped = 0;
        for (int i = 1; i < n; ++i) {
            total += RollReel::stepDelay(i, n);
            // Once the animation is shorter than the delay it must be exactly 0.22 s, however long
            // the delays still grow.
            if (RollReel::stepAnimation(i, n) < RollReel::stepDelay(i, n)) {
                QCOMPARE(RollReel::stepAnimation(i, n), 0.22);
                if (!capped)
                    QCOMPARE(i, firstCapped);
                ++capped;
            }
        }
        // This count proves that no step after the first capped one falls back. For 15 entries the
        // cap starts at step 11, so steps 11 to 14 make 15 - 11 = 4.
        QCOMPARE(capped, n - firstCapped);
        QVERIFY(std::abs(total - sum) < 0.005);
        QVERIFY(std::abs(RollReel::stepDelay(n - 1, n) - last) < 0.001);
        QVERIFY(std::abs(RollReel::stepIntensity(1, n) - firstIntensity) < 0.0005);
        QVERIFY(std::abs(RollReel::stepIntensity(n - 1, n) - lastIntensity) < 0.0005);
        QCOMPARE(RollReel::stepDelayNanoseconds(1, n), qint64(RollReel::stepDelay(1, n) * 1e9));
    }

    // Follows one roll from start to stored pick: 14 steps, then one more wait before landing.
    // Each wait.fire() runs the one pending wait and returns false when there is none.
    void spinStepsThenStoresThePickOnce() {
        ProblemStore store(user);
        const ProblemSection s = RollWorld::addSection(store, QStringLiteral("Sleep"), 1);
        RollSpin *spin = RollSpin::forStore(&store);
        // Asking again for the same store gives the same spin, which is how a second screen can
        // find a roll that is already running.
        QCOMPARE(RollSpin::forStore(&store), spin);
        ManualWait wait;
        spin->setWait(wait.fn());
        QSignalSpy steps(spin, &RollSpin::stepped);
        QSignalSpy landed(spin, &RollSpin::landed);
        QSignalSpy picked(&store, &ProblemStore::pickChanged);

        QCOMPARE(spin->roll(s.id), RollSpin::Outcome::Rolling);
        QVERIFY(spin->running());
        QCOMPARE(spin->length(), 15);
        QCOMPARE(spin->index(), 0);
        QCOMPARE(spin->sectionName(), std::optional<QString>(QStringLiteral("Sleep")));

        // Every step but the pause stores nothing.
        for (int i = 1; i < 15; ++i) {
            QVERIFY(wait.fire());
            QCOMPARE(spin->index(), i);
        }
        QCOMPARE(steps.count(), 14);
        QCOMPARE(steps.last().at(2).toDouble(), RollReel::stepIntensity(14, 15));
        // The reel already shows its last entry here, but the pick is stored only after the
        // closing pause.
        QVERIFY(!store.data().currentPick);
        QCOMPARE(world.haptics->played, QStringList(14, QStringLiteral("rigid")));

        QVERIFY(wait.fire());
        // Nothing may be scheduled after the landing, or the pick could be stored a second time.
        QVERIFY(!wait.fire());
        QCOMPARE(landed.count(), 1);
        QCOMPARE(picked.count(), 1);
        QVERIFY(!spin->running());
        QCOMPARE(world.haptics->played.last(), QStringLiteral("success"));
        QCOMPARE(store.data().currentPick->problemText, QStringLiteral("Sleep problem 1"));
        QCOMPARE(store.data().currentPick->sectionName, QStringLiteral("Sleep"));

        QList<qint64> expected;
        for (int i = 1; i < 15; ++i)
            expected << RollReel::stepDelayNanoseconds(i, 15);
        // The closing pause of 0.25 s comes after the 14 step delays, so wait.delays holds 15
        // entries.
        expected << 250'000'000;
        QCOMPARE(wait.delays, expected);

        // Saved: a fresh store reads the pick back.
        ProblemStore reread(user);
        QCOMPARE(reread.data().currentPick->problemID, s.problems[0].id);
    }

    void refusedRolls() {
        ProblemStore store(user);
        const ProblemSection solved = RollWorld::addSection(store, QStringLiteral("Done"), 0, 2);
        RollSpin *spin = RollSpin::forStore(&store);
        ManualWait wait;
        spin->setWait(wait.fn());
        // No section id means all sections. The document has only solved problems at this point,
        // so all three scopes come out empty: everything, the solved section and an unknown id.
        QCOMPARE(spin->roll(std::nullopt), RollSpin::Outcome::Empty);
        QCOMPARE(spin->roll(solved.id), RollSpin::Outcome::Empty);
        QCOMPARE(spin->roll(QUuid::createUuid()), RollSpin::Outcome::Empty);

        // A pick from an earlier day still blocks.
        const ProblemSection open = RollWorld::addSection(store, QStringLiteral("Open"), 3);
        store.pick(open.problems[0], open);
        StoreFixture::setNow(QDateTime(QDate(2026, 1, 20), QTime(18, 0), Qt::LocalTime));
        QCOMPARE(spin->roll(std::nullopt), RollSpin::Outcome::Empty);
        // A refused roll must not leave a wait behind, since that could still step or land later.
        QVERIFY(wait.pending.isEmpty());
        QVERIFY(!spin->running());
    }

    // Two rolls in quick succession (two rows tapped) must not store two picks.
    void secondRollWhileSpinningIsIgnored() {
        ProblemStore store(user);
        const ProblemSection a = RollWorld::addSection(store, QStringLiteral("A"), 3);
        const ProblemSection b = RollWorld::addSection(store, QStringLiteral("B"), 3);
        RollSpin *spin = RollSpin::forStore(&store);
        ManualWait wait;
        spin->setWait(wait.fn());
        QSignalSpy picked(&store, &ProblemStore::pickChanged);

        QCOMPARE(spin->roll(a.id), RollSpin::Outcome::Rolling);
        // Keeps the reel as it was before the second roll, so that its last entry can be compared
        // with the stored pick.
        const QList<RollCandidate> reel = spin->reel();
        wait.fire();
        QCOMPARE(spin->roll(b.id), RollSpin::Outcome::Ignored);
        QCOMPARE(spin->index(), 1);
        QCOMPARE(spin->reel().size(), reel.size());
        // One pending wait means the ignored roll started no second chain of steps beside the
        // first.
        QCOMPARE(wait.pending.size(), 1);
        wait.runAll();
        QCOMPARE(picked.count(), 1);
        QCOMPARE(store.data().currentPick->sectionID, a.id);
        QCOMPARE(store.data().currentPick->problemID, reel.last().problem.id);
        // B still has three open problems. This roll is refused because of the stored pick, with
        // Empty rather than Ignored since nothing is spinning any more.
        QCOMPARE(spin->roll(b.id), RollSpin::Outcome::Empty);
    }

    // The screen's model may go while the reel turns; the pick still lands, once.
    void pickSurvivesTheScreen() {
        ProblemStore store(user);
        RollWorld::addSection(store, QStringLiteral("A"), 4);
        ManualWait wait;
        RollSpin::forStore(&store)->setWait(wait.fn());
        QSignalSpy picked(&store, &ProblemStore::pickChanged);
        {
            // The model lives only in this block and is destroyed after two steps. The spin is
            // reached through the store, so runAll below still finds a pending wait.
            RollFlowModel flow;
            flow.setStore(&store);
            flow.setUp();
            QCOMPARE(flow.phase(), RollFlowModel::Menu);
            flow.rollAll();
            QCOMPARE(flow.phase(), RollFlowModel::Rolling);
            wait.fire();
            wait.fire();
        }
        wait.runAll();
        QCOMPARE(picked.count(), 1);
        QVERIFY(store.data().currentPick);
    }

    // The winner and its section are copies taken when the roll starts.
    void pickKeepsTheRollsCopies() {
        ProblemStore store(user);
        const ProblemSection s = RollWorld::addSection(store, QStringLiteral("Old name"), 1);
        RollSpin *spin = RollSpin::forStore(&store);
        ManualWait wait;
        spin->setWait(wait.fn());
        spin->roll(std::nullopt);
        // Both edits come after the winner is drawn and before the pick is stored, the only
        // stretch in which a lookup by id would give different texts from the copies.
        store.renameSection(s.id, QStringLiteral("New name"));
        store.updateProblem(s.problems[0].id, s.id, QStringLiteral("Changed text"));
        wait.runAll();
        QCOMPARE(store.data().currentPick->sectionName, QStringLiteral("Old name"));
        QCOMPARE(store.data().currentPick->problemText, QStringLiteral("Old name problem 1"));
    }

    void injectedRandomChoosesTheWinner() {
        ProblemStore store(user);
        const ProblemSection s = RollWorld::addSection(store, QStringLiteral("A"), 5);
        RollSpin *spin = RollSpin::forStore(&store);
        ManualWait wait;
        spin->setWait(wait.fn());
        auto rest = RollWorld::seeded(11);
        bool first = true;
        // The first number drawn chooses the winner, so 3 selects the fourth problem. Later draws
        // fill the reel and come from a seeded sequence, because a constant index could not give
        // differing neighbours. The lambda holds references to first and rest, so no roll may draw
        // from it once they are gone.
        spin->setRandom([&](qsizetype n) {
            if (first) {
                first = false;
                // Both returns of the lambda must have the same type, hence the cast.
                return qsizetype(3);
            }
            return rest(n);
        });
        spin->roll(std::nullopt);
        // A roll over all sections has no section name, even when the document holds just one
        // section.
        QCOMPARE(spin->sectionName(), std::nullopt);
        wait.runAll();
        QCOMPARE(store.data().currentPick->problemID, s.problems[3].id);
    }
};

// The model and the spin need no window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestRoll)
#include "tst_roll.moc"
