// The 0.4 s action gate and the press-episode rules behind every kit button, and the gate
// that lets a list delete one row per tap.
#include "kit/DeleteGate.h"
#include "kit/PressGate.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using kit::DeleteGate;
using kit::PressFeedback;
using kit::PressGate;

namespace {
// Runs the event loop until every timer started so far with a delay of at most `ms` has run:
// a precise timer of that delay started now comes after them in Qt's timer order, however
// late a loaded machine runs them all.
bool runTimersDueWithin(int ms) {
    QTimer last;
    last.setSingleShot(true);
    last.setTimerType(Qt::PreciseTimer);
    QSignalSpy done(&last, &QTimer::timeout);
    last.start(ms);
    return done.wait(ms + 10000);
}
}  // namespace

class TstPress : public QObject {
    Q_OBJECT
private slots:
    void tapsInsideTheWindowAreDropped();
    void tapsFurtherApartBothRun();
    void quickTapFlashesThenFadesOnce();
    void cancelledPressFadesAfterRelease();
    void tapWithoutPressDownGetsFullEpisode();
    void longPressStartsFreshEpisode();
    void secondPressDuringWindowKeepsFirstActionAndFadesOnce();
    void deleteGateTakesOneTapUntilTheListSettles();
    void deleteGateOpensWhenItsButtonIsGone();
};

void TstPress::tapsInsideTheWindowAreDropped() {
    PressGate gate;
    QSignalSpy fired(&gate, &PressGate::triggered);
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = -1;
    connect(&gate, &PressGate::triggered, this, [&] { firedAt = clock.elapsed(); });

    QVERIFY(gate.tap());
    QVERIFY(gate.waiting());
    QVERIFY(!gate.tap());
    QVERIFY(!gate.tap());
    QCOMPARE(gate.taps(), 1);
    QCOMPARE(fired.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, 2000);
    QVERIFY2(firedAt >= 400, qPrintable(QString::number(firedAt)));
    QVERIFY(!gate.waiting());
    // The dropped taps left nothing pending.
    QVERIFY(runTimersDueWithin(gate.delay()));
    QCOMPARE(fired.count(), 1);
}

void TstPress::tapsFurtherApartBothRun() {
    PressGate gate;
    QSignalSpy fired(&gate, &PressGate::triggered);
    QVERIFY(gate.tap());
    QVERIFY(fired.wait(2000));
    QVERIFY(!gate.waiting());
    QVERIFY(gate.tap());
    QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 2, 2000);
    QCOMPARE(gate.taps(), 2);
}

namespace {
struct Recorder {
    explicit Recorder(PressFeedback &f)
        : reset(&f, &PressFeedback::resetRipple), ripple(&f, &PressFeedback::animateRipple),
          light(&f, &PressFeedback::animateLight), fade(&f, &PressFeedback::fadeOut) {
        clock.start();
        QObject::connect(&f, &PressFeedback::fadeOut, &f, [this] { fadedAt.append(clock.elapsed()); });
    }
    QSignalSpy reset, ripple, light, fade;
    // When each fade came, in ms since the recorder was made.
    QElapsedTimer clock;
    QList<qint64> fadedAt;
    QList<qreal> lightTargets() const {
        QList<qreal> out;
        for (const auto &args : light)
            out.append(args.at(0).toReal());
        return out;
    }
};
}  // namespace

void TstPress::quickTapFlashesThenFadesOnce() {
    qint64 now = 10'000;
    PressFeedback f([&] { return now; });
    Recorder rec(f);

    f.setPressed(true);
    QCOMPARE(f.round(), 1);
    QCOMPARE(rec.reset.count(), 1);
    QCOMPARE(rec.lightTargets(), QList<qreal>{0.3});
    QCOMPARE(rec.ripple.count(), 0);  // grows from the next turn of the loop
    QTRY_COMPARE(rec.ripple.count(), 1);
    QCOMPARE(rec.ripple.first().at(1).toInt(), PressFeedback::RippleMs);

    now += 120;
    const qint64 tappedAt = rec.clock.elapsed();
    f.setPressed(false);
    f.tapped();
    QCOMPARE(f.tappedRound(), 1);
    QCOMPARE(rec.lightTargets(), (QList<qreal>{0.3, 1.0}));
    // The release check runs first; it sees the tap and keeps the glow. The one fade comes
    // after the tap's own delay.
    QVERIFY(runTimersDueWithin(PressFeedback::TapFadeDelayMs));
    QCOMPARE(rec.fade.count(), 1);
    QVERIFY2(rec.fadedAt.first() - tappedAt >= PressFeedback::TapFadeDelayMs, qPrintable(QString::number(rec.fadedAt.first() - tappedAt)));
}

void TstPress::cancelledPressFadesAfterRelease() {
    PressFeedback f;
    Recorder rec(f);
    f.setPressed(true);
    const qint64 releasedAt = rec.clock.elapsed();
    f.setPressed(false);
    QTRY_COMPARE_WITH_TIMEOUT(rec.fade.count(), 1, 1000);
    QVERIFY2(rec.fadedAt.first() - releasedAt >= PressFeedback::ReleaseFadeDelayMs, qPrintable(QString::number(rec.fadedAt.first() - releasedAt)));
    QCOMPARE(f.tappedRound(), -1);
    QCOMPARE(rec.lightTargets(), QList<qreal>{0.3});
}

void TstPress::tapWithoutPressDownGetsFullEpisode() {
    PressFeedback f;
    Recorder rec(f);
    f.tapped();
    QCOMPARE(f.round(), 1);
    QCOMPARE(f.tappedRound(), 1);
    QCOMPARE(rec.reset.count(), 1);
    QCOMPARE(rec.lightTargets(), (QList<qreal>{0.3, 1.0}));
    QTRY_COMPARE(rec.ripple.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rec.fade.count(), 1, 1000);
}

void TstPress::longPressStartsFreshEpisode() {
    qint64 now = 0;
    PressFeedback f([&] { return now; });
    Recorder rec(f);
    f.setPressed(true);
    now += 1500;
    f.setPressed(false);
    f.tapped();
    QCOMPARE(f.round(), 2);
    QCOMPARE(f.tappedRound(), 2);
    QCOMPARE(rec.reset.count(), 2);
    // The first episode's release check finds a newer episode and leaves the glow alone.
    QVERIFY(runTimersDueWithin(PressFeedback::TapFadeDelayMs));
    QCOMPARE(rec.fade.count(), 1);

    // Exactly one second is not "more than one second".
    PressFeedback g([&] { return now; });
    g.setPressed(true);
    now += 1000;
    g.setPressed(false);
    g.tapped();
    QCOMPARE(g.round(), 1);
}

void TstPress::secondPressDuringWindowKeepsFirstActionAndFadesOnce() {
    PressGate gate;
    PressFeedback f;
    connect(&gate, &PressGate::tapsChanged, &f, &PressFeedback::tapped);
    QSignalSpy fired(&gate, &PressGate::triggered);
    Recorder rec(f);

    f.setPressed(true);
    f.setPressed(false);
    QVERIFY(gate.tap());
    QVERIFY(gate.waiting());
    f.setPressed(true);  // a new episode: ripple and glow restart
    QCOMPARE(f.round(), 2);
    f.setPressed(false);
    QVERIFY(!gate.tap());  // dropped: no flash
    QCOMPARE(rec.lightTargets(), (QList<qreal>{0.3, 1.0, 0.3}));

    // Past the gate, both release checks and the first tap's fade: one action, one fade.
    QVERIFY(runTimersDueWithin(PressFeedback::TapFadeDelayMs));
    QCOMPARE(fired.count(), 1);
    QCOMPARE(rec.fade.count(), 1);
}

// From an accepted delete tap until the list has stood still, every further delete tap is
// dropped; a removed row counts as moving, rows filling in do not.
void TstPress::deleteGateTakesOneTapUntilTheListSettles() {
    DeleteGate gate;
    gate.setSettleMs(60000);
    QSignalSpy openChanged(&gate, &DeleteGate::openChanged);
    QVERIFY(gate.isOpen());

    QVERIFY(gate.claim());
    QVERIFY(!gate.isOpen());
    QVERIFY(!gate.claim());  // a second tap while the first action waits
    QVERIFY(!gate.pass());
    gate.setRows(gate.rows() - 1);  // the action ran: one row fewer
    gate.release();
    QVERIFY(!gate.isOpen());
    QVERIFY(!gate.claim());  // the tap that lands while the rows still move
    QCOMPARE(openChanged.count(), 1);

    gate.setSettleMs(0);
    gate.setRows(gate.rows() - 1);  // moved again: settles at once now
    QTRY_VERIFY(gate.isOpen());
    QCOMPARE(openChanged.count(), 2);
    gate.setSettleMs(60000);
    gate.setRows(6);  // rows filling in leave the gate open
    QVERIFY(gate.isOpen());
    QVERIFY(gate.claim());
    gate.release();
    gate.setSettleMs(0);
    QTRY_VERIFY(gate.isOpen());
    QVERIFY(gate.pass());  // an action that runs at once also shuts the gate for a while
    gate.setSettleMs(60000);
    gate.setRows(4);
    QVERIFY(!gate.isOpen());
}

void TstPress::deleteGateOpensWhenItsButtonIsGone() {
    DeleteGate gate;
    gate.setSettleMs(0);
    auto *button = new QObject;
    QVERIFY(gate.claim(button));
    delete button;  // its row went away before the action ran
    QTRY_VERIFY(gate.isOpen());
}

QTEST_GUILESS_MAIN(TstPress)
#include "tst_press.moc"
