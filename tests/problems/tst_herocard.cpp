// The hero card's rules: the state table with its texts, the lock line's precedence, the next
// lock that skips a credited 17:00, the main action chosen at the tap, and time texts that
// follow the clock on each lock refresh.
#include "ProblemsTabFixture.h"
#include "problems/HeroCardModel.h"

#include <QGuiApplication>
#include <QSignalSpy>

using namespace problems;

// en_US short times put a narrow no-break space before "PM".
namespace {
const QString user = QStringLiteral("local-7C0DE000-0000-4000-8000-0000000000A1");

// A pick made by hand, so that heroTexts can be tried without a store. The ids are random, so no
// expected text can depend on them.
DailyPick samplePick() {
    DailyPick p;
    p.sectionID = QUuid::createUuid();
    p.problemID = QUuid::createUuid();
    p.problemText = QStringLiteral("I scroll TikTok until 2 AM");
    p.sectionName = QStringLiteral("Phone & Screen Time");
    p.sectionColor = 8;
    return p;
}
}  // namespace

// The table test feeds heroTexts directly; the others drive HeroCardModel over a real ProblemStore
// and change the store, the clock or the lock settings under it. In those tests the store is
// declared before the model, so the model, which was given a pointer to it, is destroyed first.
class TestHeroCard : public QObject {
    Q_OBJECT
    TabWorld world;

private slots:
    void init() { world.setUp(); }
    void cleanup() { world.tearDown(); }

    // The rows fix the order in which states win: a pick first, then the lock, then a proof of
    // today, then bypass, and open when none of these holds. Bypass together with a proof
    // therefore reads as Worked, though its lock line still speaks of bypass.
    void states_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<bool>("proofToday");
        QTest::addColumn<int>("nextLockDay");  // -1: none
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("small");
        QTest::addColumn<QString>("big");
        QTest::addColumn<QString>("rowIcon");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");

        const QString pickSmall = QStringLiteral("Phone & Screen Time · tap for how to fix it");
        const QString pickBig = QStringLiteral("I scroll TikTok until 2 AM");
        const QString roll = QStringLiteral("Roll a problem");
        QTest::newRow("A: picked and locked")
            << true << true << false << false << 0 << int(HeroTexts::PickedLocked) << "Today's problem"
            << "Go work it. Then show proof to unlock your apps." << pickSmall << pickBig << "" << "Show proof" << "camera.fill";
        // Bypass, a proof and a next lock are all set here, yet none shows: with a pick the row
        // names the problem in place of the lock.
        QTest::newRow("B: picked, bypass and a proof do not matter")
            << true << false << true << true << 0 << int(HeroTexts::Picked) << "Today's problem"
            << "Go work it, then show proof to log it." << pickSmall << pickBig << "" << "Show proof" << "camera.fill";
        // nextLock is tomorrow, but a lock in force decides the row, and the proof does not turn
        // the label into a bonus roll.
        QTest::newRow("C: locked, no bonus wording even with a proof today")
            << false << true << false << true << 1 << int(HeroTexts::Locked) << "🔒 Apps locked"
            << "Pick a section and roll today's problem. Prove you worked it to unlock everything."
            << "Status" << "Locked until you show proof" << "lock.fill" << roll << "dice.fill";
        QTest::newRow("C with bypass: bypass wins the lock line")
            << false << true << true << false << -1 << int(HeroTexts::Locked) << "🔒 Apps locked"
            << "Pick a section and roll today's problem. Prove you worked it to unlock everything."
            << "Status" << "Admin bypass — never locks" << "lock.fill" << roll << "dice.fill";
        QTest::newRow("D: bypass")
            << false << false << true << false << -1 << int(HeroTexts::Bypassed) << "Tacklewise"
            << "Admin bypass is on — your apps never lock." << "Next lock" << "Admin bypass — never locks"
            << "clock.fill" << roll << "dice.fill";
        // The subtitle repeats lockTimeText as given, with a plain space, while the row formats
        // nextLock itself and so has the narrow one.
        QTest::newRow("E: the day is open")
            << false << false << false << false << 0 << int(HeroTexts::Open) << "Tacklewise"
            << "Get today's problem done before 5:00 PM, or your apps lock." << "Next lock" << "Today 5:00\u202FPM"
            << "clock.fill" << roll << "dice.fill";
        QTest::newRow("E: no next lock within three days")
            << false << false << false << false << -1 << int(HeroTexts::Open) << "Tacklewise"
            << "Get today's problem done before 5:00 PM, or your apps lock." << "Next lock" << "Done for today"
            << "clock.fill" << roll << "dice.fill";
        QTest::newRow("F: worked, next lock tomorrow")
            << false << false << false << true << 1 << int(HeroTexts::Worked) << "Problem worked ✅"
            << "You're unlocked. Want a bonus round?" << "Next lock" << "Tomorrow 5:00\u202FPM" << "clock.fill"
            << "Roll a bonus problem" << "dice.fill";
        // Two days ahead would read Friday, as in the next row; bypass replaces the date.
        QTest::newRow("F: worked with bypass on, the weekday beyond tomorrow")
            << false << false << true << true << 2 << int(HeroTexts::Worked) << "Problem worked ✅"
            << "You're unlocked. Want a bonus round?" << "Next lock" << "Admin bypass — never locks" << "clock.fill"
            << "Roll a bonus problem" << "dice.fill";
        // Day 0 is a Wednesday, so day 2 is Friday. Day 0 reads Today and day 1 Tomorrow; the
        // weekday name comes in after that.
        QTest::newRow("F: the weekday beyond tomorrow")
            << false << false << false << true << 2 << int(HeroTexts::Worked) << "Problem worked ✅"
            << "You're unlocked. Want a bonus round?" << "Next lock" << "Friday 5:00\u202FPM" << "clock.fill"
            << "Roll a bonus problem" << "dice.fill";
    }
    void states() {
        QFETCH(bool, picked);
        QFETCH(bool, locked);
        QFETCH(bool, bypass);
        QFETCH(bool, proofToday);
        QFETCH(int, nextLockDay);
        HeroInputs in;
        if (picked)
            in.pick = samplePick();
        in.locked = locked;
        in.bypass = bypass;
        in.proofToday = proofToday;
        // -1 leaves nextLock empty, which stands for no lock ahead and gives Done for today unless
        // a pick, a lock or bypass speaks first.
        if (nextLockDay >= 0)
            in.nextLock = TabWorld::at(nextLockDay, 17);
        in.lockTimeText = QStringLiteral("5:00 PM");
        in.now = TabWorld::at(0, 10);

        const HeroTexts t = heroTexts(in);
        QTEST(int(t.state), "state");
        QTEST(t.title, "title");
        QTEST(t.subtitle, "subtitle");
        QTEST(t.smallText, "small");
        QTEST(t.bigText, "big");
        QTEST(t.rowIcon, "rowIcon");
        QTEST(t.primaryLabel, "label");
        QTEST(t.primaryIcon, "icon");
        QCOMPARE(t.pickRow, picked);
        if (picked) {
            // From Phone & Screen Time: P and S make the chip, while the ampersand is skipped and
            // Time adds no third letter.
            QCOMPARE(t.chipText, QStringLiteral("PS"));
            QCOMPARE(t.chipColor, 8);
        }
    }

    // After an accepted proof with today's 17:00 credited ahead, the next lock is tomorrow's.
    void workedDayNamesTheNextUncreditedLock() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("School"), 1);
        store.pick(s.problems[0], s);
        // currentPick is dereferenced here, so the pick above has to come first.
        store.submitProof(*store.data().currentPick, QString(), {}, false, true);
        HeroCardModel model;
        model.setLockTimeText(QStringLiteral("5:00 PM"));
        model.setStore(&store);
        QCOMPARE(model.state(), HeroCardModel::Worked);
        QCOMPARE(model.bigText(), QStringLiteral("Today 5:00\u202FPM"));

        lockrules::LockSettings::setCreditedLockStart(TabWorld::at(0, 17));
        // The credit goes into the lock settings, not through the model, so a refresh is asked for
        // before the texts are read.
        model.reevaluate();
        QCOMPARE(model.title(), QStringLiteral("Problem worked ✅"));
        QCOMPARE(model.primaryLabel(), QStringLiteral("Roll a bonus problem"));
        QCOMPARE(model.bigText(), QStringLiteral("Tomorrow 5:00\u202FPM"));

        lockrules::LockSettings::setFlag(lockrules::LockSettings::bypassKey, true);
        model.setBypass(true);
        QCOMPARE(model.bigText(), QStringLiteral("Admin bypass — never locks"));
    }

    // The card follows the store's notices and the clock at each refresh, and stays quiet
    // when nothing it shows has changed.
    void followsTheStoreAndTheClock() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Gym"), 2);
        HeroCardModel model;
        model.setStore(&store);
        // Created after setStore, so the texts set up at the start do not count.
        QSignalSpy changed(&model, &HeroCardModel::textsChanged);
        QCOMPARE(model.bigText(), QStringLiteral("Today 5:00\u202FPM"));

        store.pick(s.problems[1], s);
        QCOMPARE(model.state(), HeroCardModel::Picked);
        QCOMPARE(model.bigText(), QStringLiteral("Gym problem 2"));
        QCOMPARE(model.smallText(), QStringLiteral("Gym · tap for how to fix it"));
        model.setLocked(true);
        QCOMPARE(model.state(), HeroCardModel::PickedLocked);
        // One signal for the pick and one for the lock; a double redraw for either would make this
        // three.
        QCOMPARE(changed.count(), 2);

        store.submitProof(*store.data().currentPick, QString(), {}, true, true);
        model.setLocked(false);
        QCOMPARE(model.state(), HeroCardModel::Worked);
        // Cleared so that the next count covers the refresh alone. The same clock and the same
        // store give the same texts, so no signal is due.
        changed.clear();
        model.reevaluate();
        QCOMPARE(changed.count(), 0);

        // 18:00: today's 17:00 is behind.
        StoreFixture::setNow(TabWorld::at(0, 18));
        // Only the clock moved and the store has nothing to announce, so the refresh alone must
        // bring the change.
        model.reevaluate();
        QCOMPARE(model.bigText(), QStringLiteral("Tomorrow 5:00\u202FPM"));
        // The next morning the proof is yesterday's: the day is open again.
        StoreFixture::setNow(TabWorld::at(1, 9));
        model.reevaluate();
        QCOMPARE(model.state(), HeroCardModel::Open);
        QCOMPARE(model.bigText(), QStringLiteral("Today 5:00\u202FPM"));
    }

    // The main button reads the pick when it is tapped, not when the card was last drawn.
    void primaryActionChoosesAtTheTap() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Sleep"), 1);
        store.pick(s.problems[0], s);
        HeroCardModel model;
        model.setStore(&store);
        QSignalSpy roll(&model, &HeroCardModel::openRoll);
        QSignalSpy proof(&model, &HeroCardModel::openProof);
        QCOMPARE(model.primaryLabel(), QStringLiteral("Show proof"));
        model.primaryAction();
        QCOMPARE(proof.count(), 1);

        // Cleared without the card hearing of it: it still says "Show proof".
        store.blockSignals(true);
        store.deleteSection(s.id);
        store.blockSignals(false);
        QCOMPARE(model.primaryLabel(), QStringLiteral("Show proof"));
        model.primaryAction();
        // The stale label promised proof, yet the tap opens the roll and proof stays at 1.
        QCOMPARE(roll.count(), 1);
        QCOMPARE(proof.count(), 1);
        // One light haptic for each press, whichever way it went.
        QCOMPARE(world.haptics->played, QStringList({"light", "light"}));
    }

    void rowActionFollowsTheRow() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Mind"), 1);
        HeroCardModel model;
        model.setStore(&store);
        QSignalSpy tips(&model, &HeroCardModel::openTips);
        QSignalSpy settings(&model, &HeroCardModel::openSettings);
        // With no pick the row is the lock line and leads to settings. Once a problem is picked,
        // the same tap leads to its tips and settings stays at 1.
        model.rowAction();
        QCOMPARE(settings.count(), 1);
        store.pick(s.problems[0], s);
        model.rowAction();
        QCOMPARE(tips.count(), 1);
        QCOMPARE(settings.count(), 1);
    }
};

// Written out by hand so that the process set-up runs before the application object exists;
// QTEST_MAIN would create the application first.
int main(int argc, char **argv) {
    TabWorld::setUpProcess();
    QGuiApplication app(argc, argv);
    TestHeroCard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_herocard.moc"
