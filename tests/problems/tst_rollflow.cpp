// The roll flow's screens: which phase shows when, the texts chosen by the document and the
// lock, the taps that move between phases, and a real spin from tap to landing.
#include "QmlHost.h"
#include "RollFixture.h"
#include "problems/ProblemTipsCardModel.h"
#include "problems/ProblemTips.h"
#include "problems/RollFlowModel.h"
#include "support/FakeLockState.h"

#include <QSignalSpy>

using namespace problems;

namespace {
const QString user = QStringLiteral("local-5A1B3C2A-0000-4000-8000-000000000043");
}

class TestRollFlow : public QObject {
    Q_OBJECT
    RollWorld world;
    QmlHost host;
    FakeLockState lock;

    // Loads the real view with its three starting properties. The lock is passed as a pointer to
    // its base type LockState, because a QVariant carries the exact type it is given.
    QQuickItem *open(ProblemStore &store, bool intro) {
        return host.show(QStringLiteral("RollFlowView.qml"), {{"store", QVariant::fromValue(&store)},
                                                              {"lock", QVariant::fromValue<platform::LockState *>(&lock)},
                                                              {"showIntro", intro}});
    }
    // The view exposes its model as the property "flow". The result is null if the property is
    // missing or holds another type.
    static RollFlowModel *flowOf(QQuickItem *view) {
        return qobject_cast<RollFlowModel *>(view->property("flow").value<QObject *>());
    }
    QString textOf(const char *name) const {
        QQuickItem *i = host.find(QLatin1String(name));
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    // Waits until the landed screen has risen into place (the way out with it).
    void waitRisen() const {
        // The button itself has no "appear" property, so the loop climbs to the nearest ancestor
        // that has one and waits until it reaches 1. A failed check in here returns only from this
        // helper; the calling test carries on, though it is already marked as failed.
        QQuickItem *screen = host.waitFor(QStringLiteral("workIt"));
        while (screen && screen->metaObject()->indexOfProperty("appear") < 0)
            screen = screen->parentItem();
        QVERIFY(screen);
        QTRY_COMPARE(screen->property("appear").toReal(), 1.0);
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        world.setUp();
        // tapsThroughToALanding unlocks the shared lock, so it is locked again before each test.
        lock.locked = true;
    }
    void cleanup() {
        host.finish();
        world.tearDown();
    }

    // The intro row also has a pick stored, which shows that the intro comes first even when there
    // is nothing to roll. Phases are kept as int so that the table column and the comparison use a
    // plain type.
    void firstPhase_data() {
        QTest::addColumn<bool>("intro");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("haptics");
        QTest::newRow("intro") << true << true << int(RollFlowModel::Intro) << QStringList{"warning"};
        QTest::newRow("menu") << false << false << int(RollFlowModel::Menu) << QStringList{};
        QTest::newRow("already picked") << false << true << int(RollFlowModel::Empty) << QStringList{};
    }
    void firstPhase() {
        QFETCH(bool, intro);
        QFETCH(bool, picked);
        QFETCH(int, phase);
        QFETCH(QStringList, haptics);
        ProblemStore store(user);
        const ProblemSection s = RollWorld::addSection(store, QStringLiteral("School"), 2);
        // The pick is stored before the view opens, because the test is about the phase the flow
        // starts in.
        if (picked)
            store.pick(s.problems[0], s);
        QQuickItem *view = open(store, intro);
        QVERIFY(view);
        QCOMPARE(int(flowOf(view)->phase()), phase);
        // Only the intro makes itself felt on opening, with a single "warning"; the menu and the
        // empty state start silently.
        QCOMPARE(world.haptics->played, haptics);
        if (phase == RollFlowModel::Intro)
            QVERIFY(textOf("introBody").startsWith(QStringLiteral("It's past 5:00 PM. TikTok, Snap")));
        if (phase == RollFlowModel::Empty) {
            QCOMPARE(textOf("emptyTitle"), QStringLiteral("You already have today's problem"));
            QCOMPARE(textOf("emptyText"), QStringLiteral("Show proof for it first, then you can roll again."));
        }
    }

    void menuCountsOpenProblems_data() {
        QTest::addColumn<int>("open");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("none") << 0 << "0 open problems from every section";
        QTest::newRow("one") << 1 << "1 open problem from every section";
        QTest::newRow("three") << 3 << "3 open problems from every section";
    }
    // When there are open problems, one solved problem is added beside them, so a subtitle that
    // counted all problems would be one too high. With zero open there is no section at all, both
    // buttons are disabled and the "noProblems" item appears.
    void menuCountsOpenProblems() {
        QFETCH(int, open);
        QFETCH(QString, subtitle);
        ProblemStore store(user);
        if (open > 0)
            RollWorld::addSection(store, QStringLiteral("A"), open, 1);
        QQuickItem *view = open_(store);
        QVERIFY(view);
        QTRY_VERIFY(host.find(QStringLiteral("rollAll")));
        // The search starts at the rollAll button, so a "subtitle" elsewhere on the screen cannot
        // be picked up instead.
        QCOMPARE(QmlHost::find(host.find(QStringLiteral("rollAll")), QStringLiteral("subtitle"))->property("text").toString(),
                 subtitle);
        QCOMPARE(host.find(QStringLiteral("rollAll"))->isEnabled(), open > 0);
        QCOMPARE(host.find(QStringLiteral("rollSelection"))->isEnabled(), open > 0);
        QCOMPARE(host.find(QStringLiteral("noProblems")) != nullptr, open == 0);
    }
    // In menuCountsOpenProblems the fetched int named open hides the member function open, so the
    // test needs this second name to reach it.
    QQuickItem *open_(ProblemStore &store) { return open(store, false); }

    // Intro -> menu -> chooser -> back -> chooser -> a section with nothing open is dimmed;
    // rolling a section names it in the header; the landing stores the pick and celebrates.
    void tapsThroughToALanding() {
        ProblemStore store(user);
        RollWorld::addSection(store, QStringLiteral("Done"), 0, 1);
        const ProblemSection sleep = RollWorld::addSection(store, QStringLiteral("Sleep"), 2);
        ManualWait wait;
        // The manual wait is set on the store's spin before the view opens, so the flow's own roll
        // uses it and stands still until runAll.
        RollSpin::forStore(&store)->setWait(wait.fn());
        QQuickItem *view = open(store, true);
        QVERIFY(view);
        RollFlowModel *flow = flowOf(view);
        // The dismiss signal is looked up by name, since the QQuickItem class has no C++ member
        // for it.
        QSignalSpy dismissed(view, SIGNAL(dismiss()));

        host.tap(host.find(QStringLiteral("takeChallenge")));
        QTRY_COMPARE(flow->phase(), RollFlowModel::Menu);
        // The phase changes before the new screen's items are sure to exist, so each item is
        // waited for before it is tapped.
        QTRY_VERIFY(host.find(QStringLiteral("rollSelection")));
        host.tap(host.find(QStringLiteral("rollSelection")));
        QTRY_COMPARE(flow->phase(), RollFlowModel::ChooseSection);
        QTRY_VERIFY(host.find(QStringLiteral("backButton")));
        host.tap(host.find(QStringLiteral("backButton")));
        QTRY_COMPARE(flow->phase(), RollFlowModel::Menu);
        flow->openChooser();
        QTRY_VERIFY(host.find(QStringLiteral("section-Done")));
        QVERIFY(!host.find(QStringLiteral("section-Done"))->isEnabled());
        QQuickItem *row = host.find(QStringLiteral("section-Sleep"));
        QVERIFY(row->isEnabled());
        // The intro's warning is followed by only two light taps, although three buttons were
        // tapped and openChooser was called once directly. The chooser row below adds another.
        QCOMPARE(world.haptics->played, (QStringList{"warning", "light", "light"}));

        host.tap(row);
        QTRY_COMPARE(flow->phase(), RollFlowModel::Rolling);
        QCOMPARE(world.haptics->played.last(), QStringLiteral("light"));
        QTRY_VERIFY(host.find(QStringLiteral("rollerHeader")));
        QCOMPARE(textOf("rollerHeader"), QStringLiteral("ROLLING SLEEP\u2026"));
        // There must be no way out to tap while the reel is still turning.
        QVERIFY(!host.find(QStringLiteral("workIt")));
        QTRY_VERIFY(!host.find(QStringLiteral("closeButton")));  // the chooser fades out

        // runAll plays the remaining steps and the landing before it returns, so the phase, the
        // confetti and the pick can be checked without waiting.
        wait.runAll();
        QCOMPARE(flow->phase(), RollFlowModel::Landed);
        QVERIFY(flow->showConfetti());
        QCOMPARE(store.data().currentPick->sectionID, sleep.id);
        QCOMPARE(textOf("rollerHeader"), QStringLiteral("TODAY'S PROBLEM"));
        QTRY_VERIFY(host.find(QStringLiteral("tipsCard")));
        QCOMPARE(textOf("landedCaption"), QStringLiteral("Come back with a photo or video as proof to unlock your apps."));
        // The caption follows the lock while the screen is showing: the part about unlocking apps
        // goes as soon as the lock opens.
        lock.setLocked(false);
        QCOMPARE(textOf("landedCaption"), QStringLiteral("Come back with a photo or video as proof when you're done."));

        waitRisen();  // the way out rises into place first
        host.tap(host.find(QStringLiteral("workIt")));
        QTRY_COMPARE(dismissed.count(), 1);
        QCOMPARE(store.data().currentPick->sectionID, sleep.id);  // closing changes nothing
    }

    // A roll whose scope has nothing open ends in the empty state.
    void rollingNothingShowsTheEmptyState() {
        ProblemStore store(user);
        const ProblemSection done = RollWorld::addSection(store, QStringLiteral("Done"), 0, 2);
        QQuickItem *view = open(store, false);
        RollFlowModel *flow = flowOf(view);
        flow->openChooser();  // refused: nothing open anywhere
        QCOMPARE(flow->phase(), RollFlowModel::Menu);
        // The section is given by its id as text. The chooser was refused, so this roll starts
        // from the menu, and having nothing to draw from moves the flow to Empty.
        flow->rollSection(done.id.toString());
        QCOMPARE(flow->phase(), RollFlowModel::Empty);
        QTRY_VERIFY(host.find(QStringLiteral("emptyTitle")));
        // The same Empty phase shows other texts when a pick is already stored, as firstPhase
        // checks. Here there is no pick, so the screen asks for problems to be added.
        QCOMPARE(textOf("emptyTitle"), QStringLiteral("No open problems here"));
        QCOMPARE(textOf("emptyText"), QStringLiteral("Add problems to a section first (type or speak them), then roll."));
        QVERIFY(!store.data().currentPick);
    }

    // A flow opened while an earlier one's spin still runs shows that spin and lands with it.
    void reopenedFlowFollowsARunningSpin() {
        ProblemStore store(user);
        RollWorld::addSection(store, QStringLiteral("A"), 3);
        ManualWait wait;
        RollSpin *spin = RollSpin::forStore(&store);
        spin->setWait(wait.fn());
        QCOMPARE(spin->roll(std::nullopt), RollSpin::Outcome::Rolling);
        wait.fire();
        // The intro is asked for, but the running spin takes precedence and the flow opens in
        // Rolling. One step was fired before, so it joins at index 1 instead of starting the reel
        // again.
        QQuickItem *view = open(store, true);
        RollFlowModel *flow = flowOf(view);
        QCOMPARE(flow->phase(), RollFlowModel::Rolling);
        QCOMPARE(flow->reelIndex(), 1);
        QCOMPARE(textOf("rollerHeader"), QStringLiteral("ROLLING ALL SECTIONS\u2026"));
        flow->rollAll();  // ignored: not from the menu, and a spin runs
        wait.runAll();
        QCOMPARE(flow->phase(), RollFlowModel::Landed);
        // The flow stays in step with the spin to the end: the last index is one less than the
        // reel's length, and that entry is the stored pick.
        QCOMPARE(flow->reelIndex(), spin->length() - 1);
        QCOMPARE(flow->landedText(), store.data().currentPick->problemText);
    }

    // A long problem shrinks to fit four lines instead of running off the card.
    void longTextShrinks() {
        ProblemStore store(user);
        const ProblemSection s = store.addSection(QStringLiteral("Long"));
        // Thirty words with single spaces make 149 characters, stored as one problem, so the whole
        // reel consists of this long text.
        store.addProblems(QStringLiteral("word ").repeated(30).trimmed(), s.id);
        ManualWait wait;
        RollSpin::forStore(&store)->setWait(wait.fn());
        QQuickItem *view = open(store, false);
        flowOf(view)->rollAll();
        wait.runAll();
        QQuickItem *text = nullptr;
        // The inner parentheses make the assignment the condition itself. It is repeated on each
        // try, so text ends up pointing at the item once it exists.
        QTRY_VERIFY((text = host.find(QStringLiteral("reelText"))));
        const int px = text->property("font").value<QFont>().pixelSize();
        // 22 is the full size, which realSpinLands checks with a short text. Here it must have
        // become smaller, but not below 13, and the two checks that follow make sure the text fits
        // by shrinking and not by being cut off.
        QVERIFY(px < 22 && px >= 13);
        QVERIFY(text->property("lineCount").toInt() <= 4);
        QVERIFY(!text->property("truncated").toBool());
    }

    // The tips card in both forms: the compact one (landed screen) never shows more than
    // three tips nor a footnote.
    void tipsCard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("tips");
        QTest::addColumn<QString>("footnote");
        const QString generic = QStringLiteral("General tips. Write your own plan below to make it specific.");
        // The exact match ignores case and surrounding white space and has no footnote. A similar
        // text names the problem its tips come from, and an unknown one gets five general tips.
        // Compact cuts those five to three and drops the footnote in both cases.
        QTest::newRow("exact") << "  I'M BEHIND IN MATH\n" << false << 3 << "";
        QTest::newRow("similar") << "behind in math class" << false << 3
                                 << QStringLiteral("Tips from a similar problem: \u201CI'm behind in math\u201D");
        QTest::newRow("generic") << "xyzzy" << false << 5 << generic;
        QTest::newRow("generic, compact") << "xyzzy" << true << 3 << "";
        QTest::newRow("similar, compact") << "behind in math class" << true << 3 << "";
    }
    void tipsCard() {
        QFETCH(QString, text);
        QFETCH(bool, compact);
        QFETCH(int, tips);
        QFETCH(QString, footnote);
        ProblemTipsCardModel card;
        card.setText(text);
        card.setCompact(compact);
        QCOMPARE(card.tips().size(), tips);
        // Comparing the first tip with ProblemTips::advice shows that the card keeps the order of
        // the advice and cuts from the end.
        QCOMPARE(card.tips().first(), ProblemTips::advice(text).tips.first());
        QCOMPARE(card.footnote(), footnote);
    }

    // The real timer: one open problem lands about 2.4 s after the tap.
    void realSpinLands() {
        // No manual wait is set here. A reel of 15 takes 2.17 s of steps and 0.25 s of pause, so
        // about 2.42 s; the limit of 8 s leaves room for a slow machine.
        ProblemStore store(user);
        const ProblemSection s = RollWorld::addSection(store, QStringLiteral("Body"), 1);
        QQuickItem *view = open(store, false);
        RollFlowModel *flow = flowOf(view);
        QTRY_VERIFY(host.find(QStringLiteral("rollAll")));
        host.tap(host.find(QStringLiteral("rollAll")));
        QTRY_COMPARE(flow->phase(), RollFlowModel::Rolling);
        QCOMPARE(flow->reelLength(), 15);
        QTRY_COMPARE_WITH_TIMEOUT(flow->phase(), RollFlowModel::Landed, 8000);
        QCOMPARE(store.data().currentPick->problemID, s.problems[0].id);
        // One haptic for each step: the first of the 15 entries is already showing, which leaves
        // 14.
        QCOMPARE(world.haptics->played.count(QStringLiteral("rigid")), 14);
        QCOMPARE(host.find(QStringLiteral("reelText"))->property("font").value<QFont>().pixelSize(), 22);
        waitRisen();  // the landing animations run without a warning
    }
};

// These tests load Qt Quick items, so they need a GUI application, unlike the tests of the roll
// alone.
QTEST_MAIN(TestRollFlow)
#include "tst_rollflow.moc"
