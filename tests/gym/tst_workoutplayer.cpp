// The workout player driven by an injected clock: step order, rests, countdowns and their
// haptics, "+15s", taps that arrive after their phase has passed, and a single finish.
#include "gym/WorkoutPlayer.h"
#include "platform/desktop/Haptics.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/time/Clock.h"
#include "support/PlatformRecorders.h"

#include <QSignalSpy>
#include <QtTest>

using namespace gym;
using Phase = WorkoutPlayer::Phase;

namespace {

WorkoutItem item(const char *exercise, int sets, Target target, int rest, const char *note = nullptr) {
    WorkoutItem i;
    i.id = QUuid::createUuid();
    i.exerciseID = QString::fromUtf8(exercise);
    i.sets = sets;
    i.target = target;
    i.rest = rest;
    if (note)
        i.note = QString::fromUtf8(note);
    return i;
}

Workout workout(int rounds, QList<WorkoutItem> items) {
    Workout w;
    w.id = QStringLiteral("test");
    w.name = QStringLiteral("Test Workout");
    w.rounds = rounds;
    w.items = std::move(items);
    return w;
}

}  // namespace

class TestWorkoutPlayer : public QObject {
    Q_OBJECT
    QDateTime now;
    std::shared_ptr<platform::RecordingHaptics> haptics;
    std::shared_ptr<platform::RecordingIdleTimer> idle;

    void at(double seconds) { now = QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::UTC).addMSecs(qRound64(seconds * 1000)); }
    void tickAt(WorkoutPlayer &p, double seconds) {
        at(seconds);
        p.tick(now);
    }

private slots:
    void init() {
        at(0);
        platform::Clock::setSource([this] { return now; });
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
        idle = std::make_shared<platform::RecordingIdleTimer>();
        platform::IdleTimer::setEngine(idle);
    }
    void cleanup() {
        platform::Clock::setSource({});
        platform::Haptics::setEngine(nullptr);
        platform::IdleTimer::setEngine(nullptr);
    }

    void stepsAndLabels() {
        const WorkoutItem a = item("squat", 2, Target::reps(10), 30);
        const WorkoutItem b = item("no-such-move", 1, Target::seconds(20), 0, "per leg");
        WorkoutPlayer p;
        p.setWorkout(workout(2, {a, b}));
        p.setUp();
        QStringList order;
        for (const WorkoutPlayer::Step &s : p.steps())
            order << QStringLiteral("%1:%2:%3").arg(s.item.exerciseID).arg(s.set).arg(s.round);
        QCOMPARE(order, (QStringList{"squat:1:1", "squat:2:1", "no-such-move:1:1", "squat:1:2", "squat:2:2", "no-such-move:1:2"}));
        QCOMPARE(p.stepLabel(p.steps()[4]), QString::fromUtf8("ROUND 2/2 · EXERCISE 1/2 · SET 2/2"));
        QCOMPARE(p.stepLabel(p.steps()[2]), QString::fromUtf8("ROUND 1/2 · EXERCISE 2/2"));

        WorkoutPlayer one;
        one.setWorkout(workout(0, {item("squat", 0, Target::maxReps(), 30)}));
        one.setUp();
        QCOMPARE(one.stepCount(), 1);
        QCOMPARE(one.stepLabel(), QStringLiteral("EXERCISE 1/1"));
    }

    // One run through a workout on an injected clock, with the taps and ticks of a user.
    void playThrough() {
        WorkoutPlayer p;
        QSignalSpy finished(&p, &WorkoutPlayer::finished);
        QSignalSpy dismiss(&p, &WorkoutPlayer::dismissRequested);
        p.setWorkout(workout(1, {item("pushup", 2, Target::reps(10), 30), item("wall-sit", 1, Target::seconds(5), 0),
                                 item("squat", 1, Target::seconds(0), 30), item("burpees", 1, Target::maxReps(), 45)}));
        p.setUp();
        QCOMPARE(idle->calls, QList<bool>{true});
        QCOMPARE(p.phase(), Phase::Ready);
        QCOMPARE(p.elapsedText(), QStringLiteral("0:00"));

        tickAt(p, 2);
        p.start(p.revision());
        QCOMPARE(p.phase(), Phase::Work);
        QCOMPARE(p.exerciseName(), QStringLiteral("Push-ups"));
        QVERIFY(!p.phaseEnd());  // reps: no countdown
        tickAt(p, 40);
        QCOMPARE(p.elapsedText(), QStringLiteral("0:38"));

        // "Done" pressed in this set, arriving after it: acts once; a second stale tap nothing.
        const int pressed = p.revision();
        p.finishSet(pressed);
        QCOMPARE(p.phase(), Phase::Rest);
        QCOMPARE(p.index(), 1);
        QCOMPARE(p.remaining(), 30);
        p.finishSet(pressed);
        QCOMPARE(p.phase(), Phase::Rest);

        // Countdown haptics at 3, 2, 1, each once; "+15s" with 2 s left shows 17 and lets
        // them fire again.
        haptics->played.clear();
        for (int ms = 40200; ms <= 68000; ms += 200)
            tickAt(p, ms / 1000.0);
        QCOMPARE(p.remaining(), 2);
        QCOMPARE(haptics->played, (QStringList{"rigid", "rigid"}));
        p.addRest(p.revision());
        QCOMPARE(p.remaining(), 17);
        QCOMPARE(p.phase(), Phase::Rest);
        for (int ms = 68200; ms <= 85000; ms += 200)
            tickAt(p, ms / 1000.0);
        QCOMPARE(haptics->played.count(QStringLiteral("rigid")), 5);
        QCOMPARE(p.phase(), Phase::Work);  // ended at 85.0, within one tick
        QCOMPARE(p.index(), 1);

        // A stale "Skip rest" from the rest that just ended does nothing.
        p.skipRest(p.revision() - 1);
        QCOMPARE(p.index(), 1);

        // Second set of push-ups; after the wall sit the squats follow at once (rest below 1 s).
        QCOMPARE(p.exerciseName(), QStringLiteral("Push-ups"));
        QCOMPARE(p.stepLabel(), QString::fromUtf8("EXERCISE 1/4 · SET 2/2"));
        p.finishSet(p.revision());
        QCOMPARE(p.phase(), Phase::Rest);
        p.skipRest(p.revision());
        QCOMPARE(p.exerciseName(), QStringLiteral("Wall Sit"));
        QVERIFY(p.timed());
        haptics->played.clear();
        tickAt(p, 90.0);  // 5 s from 85: ends now
        QCOMPARE(p.phase(), Phase::Work);
        QCOMPARE(p.exerciseName(), QStringLiteral("Bodyweight Squats"));
        QCOMPARE(haptics->played, QStringList{"light"});  // no rest, no success cue
        // A zero-second target ends at the next tick; its ring is 1 s long.
        QCOMPARE(p.remaining(), 0);
        tickAt(p, 90.2);
        QCOMPARE(p.phase(), Phase::Rest);

        // Late ticks: at most one phase ends per tick, and the next one runs its full length.
        tickAt(p, 500);
        QCOMPARE(p.phase(), Phase::Work);
        QCOMPARE(p.exerciseName(), QStringLiteral("Burpees"));
        // The last step's rest is never played.
        p.finishSet(p.revision());
        QCOMPARE(p.phase(), Phase::Done);
        QCOMPARE(p.index(), p.stepCount());
        QCOMPARE(p.finishedSeconds(), 498);
        QCOMPARE(idle->calls, (QList<bool>{true, false}));
        QCOMPARE(p.doneText(), QString::fromUtf8("Test Workout · 8 min"));

        p.save();
        p.save();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 498);
        QCOMPARE(dismiss.count(), 1);
    }

    void closing() {
        WorkoutPlayer p;
        QSignalSpy dismiss(&p, &WorkoutPlayer::dismissRequested);
        QSignalSpy confirm(&p, &WorkoutPlayer::confirmQuitRequested);
        QSignalSpy finished(&p, &WorkoutPlayer::finished);
        p.setWorkout(workout(1, {item("squat", 1, Target::seconds(3), 10)}));
        p.setUp();
        p.start(p.revision());
        p.close();
        QCOMPARE(confirm.count(), 1);
        QCOMPARE(dismiss.count(), 0);
        tickAt(p, 3.0);  // a timed phase still ends behind the dialog
        QCOMPARE(p.phase(), Phase::Done);
        p.endWithoutSaving();
        QCOMPARE(dismiss.count(), 1);
        QCOMPARE(finished.count(), 0);
    }

    void shortRunsAndClockSetBack() {
        WorkoutPlayer p;
        p.setWorkout(workout(1, {item("squat", 1, Target::reps(5), 30)}));
        p.setUp();
        p.start(p.revision());
        at(-50);  // the clock went back
        p.finishSet(p.revision());
        QCOMPARE(p.finishedSeconds(), 0);
        QCOMPARE(p.doneText(), QString::fromUtf8("Test Workout · 1 min"));
    }

    void elapsedRunsPastAnHour() {
        WorkoutPlayer p;
        p.setWorkout(workout(1, {item("squat", 1, Target::reps(5), 30)}));
        p.setUp();
        p.start(p.revision());
        tickAt(p, 75 * 60 + 3);
        QCOMPARE(p.elapsedText(), QStringLiteral("75:03"));
    }

    void emptyWorkoutAndLeaving() {
        {
            WorkoutPlayer p;
            QSignalSpy dismiss(&p, &WorkoutPlayer::dismissRequested);
            p.setWorkout(workout(1, {}));
            p.setUp();
            QVERIFY(!p.hasCurrent());
            p.start(p.revision());
            QCOMPARE(p.phase(), Phase::Ready);  // no steps: nothing to start
            p.close();  // the way out
            QCOMPARE(dismiss.count(), 1);
        }
        QVERIFY(idle->calls.isEmpty());
        {
            WorkoutPlayer p;
            p.setWorkout(workout(1, {item("squat", 1, Target::reps(5), 30)}));
            p.setUp();
        }
        // However the player goes, the screen may sleep again.
        QCOMPARE(idle->calls, (QList<bool>{true, false}));
    }
};

QTEST_GUILESS_MAIN(TestWorkoutPlayer)
#include "tst_workoutplayer.moc"
