// The popup routing as chains of events: after each event, which cover is up and whether the
// proof sheet is, for a new user, a returning user, a locked afternoon and the edge cases.
#include "ShellFixture.h"

#include "app/PopupRouter.h"
#include "app/ScenePhase.h"
#include "platform/AfterFirstFrame.h"

#include <QtTest>

using app::PopupRouter;
using app::ScenePhaseSource;

namespace {
QString routeName(PopupRouter::Route route) {
    // The chains write "no cover" as nothing after the "=", so NoCover becomes an empty string.
    // Other routes go through the meta-enum, so the names in the chains have to match the
    // enumerators letter for letter.
    return route == PopupRouter::NoCover ? QString() : QString::fromLatin1(QMetaEnum::fromType<PopupRouter::Route>().valueToKey(route));
}
}  // namespace

// Each test builds its own store, lock and, where it needs one, phase source on the stack and
// hands the router pointers to them. The router is declared after them, so it is destroyed first
// and does not outlive what it points to.
class TstRouting : public QObject {
    Q_OBJECT
    ShellFixture fixture;

private slots:
    void initTestCase() { ShellFixture::setUpProcess(); }
    // Qt Test runs this before each data row too, not just once for chains(), so the rows get a
    // set-up and tear-down of their own although they share one store id.
    void init() { fixture.setUp(); }
    void cleanup() { fixture.tearDown(); }

    // Events, separated by spaces, each followed by "=" and the state it leaves: the cover's
    // route by name ("" for none), with "+sheet" while the proof sheet is up.
    //   appear       the shell comes on screen
    //   away, active the app goes to the background, comes back
    //   lock, unlock the lock switches; lockLater: locked from the next refresh on
    //   onboard      the starter picker's adopt or skip
    //   pick         a problem becomes today's pick
    //   close        the cover closes itself and its dismissal finishes (a message cover
    //                has marked today's message as shown by then)
    //   proof, roll, message, starter   the tabs' actions
    //   closeSheet   the proof sheet closes
    void chains_data() {
        // The first four columns are the state before the router exists; the chain then changes it
        // event by event. The values of a row must follow this column order.
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("messageDue");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("chain");

        // Onboarding alone does not swap the cover: Starter stays until it closes. Each dismissal
        // then asks for the next cover, first Message, then RollIntro as the lock is on without a
        // pick. Closing RollIntro ends the chain, with the lock still on.
        QTest::newRow("new user, locked afternoon") << false << true << true << false
            << "appear=Starter onboard=Starter close=Message close=RollIntro close=";
        QTest::newRow("skipped starter is not shown again") << false << true << false << false
            << "appear=Starter onboard=Starter close=Message close= away= active=";
        QTest::newRow("starter closed without onboarding comes back") << false << false << false << false
            << "appear=Starter close=Starter";
        QTest::newRow("returning user, message due") << true << true << false << false
            << "appear=Message close= active=";
        QTest::newRow("returning user, locked, message seen") << true << false << true << false
            << "appear=RollIntro close=";
        // lockLater and away leave no cover because the lock has not changed yet. It turns on in
        // the refresh that coming back causes, and the same step already shows RollIntro.
        QTest::newRow("back to the app, locked, no pick") << true << false << false << false
            << "appear= lockLater= away= active=RollIntro";
        QTest::newRow("back to the app, locked, picked") << true << false << true << true
            << "appear= away= active=";
        // Dismissing RollIntro does not bring it straight back, even though the lock is still on
        // and nothing is picked. The lock turning on, or the app becoming active while locked,
        // does.
        QTest::newRow("closing the roll asks again only on a trigger") << true << false << true << false
            << "appear=RollIntro close= unlock= away= active= lock=RollIntro close= away= active=RollIntro";
        QTest::newRow("lock turning on in the foreground") << true << false << false << false
            << "appear= lock=RollIntro";
        QTest::newRow("lock turning off opens nothing") << true << false << true << true
            << "appear= unlock=";
        // A lock that turns on under another cover does not replace it; the roll's turn comes when
        // that cover has been dismissed.
        QTest::newRow("lock on while the message is up") << true << true << false << false
            << "appear=Message lock=Message close=RollIntro";
        QTest::newRow("lock on while the proof sheet is up") << true << false << false << true
            << "appear= proof=+sheet lock=+sheet away=+sheet active=+sheet closeSheet=";
        QTest::newRow("proof without a pick opens nothing") << true << false << false << false
            << "appear= proof=";
        QTest::newRow("roll from the tab, then close") << true << false << true << true
            << "appear= roll=Roll close=";
        // No message is due here, yet the tab opens it anyway. Its dismissal runs the routing, so
        // RollIntro returns, unlike after RollIntro's own dismissal one step earlier.
        QTest::newRow("message from the tab, then the lock check") << true << false << true << false
            << "appear=RollIntro close= message=Message close=RollIntro";
        QTest::newRow("starter from the profile runs the routing after") << true << true << false << false
            << "appear=Message close= starter=Starter close=";
        // Picking leaves the open RollIntro alone. The pick counts at the next trigger: the app
        // comes back still locked and no cover opens.
        QTest::newRow("no pick yet, then picked while locked") << true << false << true << false
            << "appear=RollIntro pick=RollIntro close= away= active=";
    }

    void chains() {
        QFETCH(bool, onboarded);
        QFETCH(bool, messageDue);
        QFETCH(bool, locked);
        QFETCH(bool, picked);
        QFETCH(QString, chain);

        problems::ProblemStore store(QStringLiteral("local-routing"));
        if (onboarded)
            store.markOnboarded();
        if (picked)
            ShellFixture::pickSomething(store);
        ShellFixture::setMessageDue(messageDue);
        FakeLockState lock;
        lock.setLocked(locked);
        // The source starts out Active, so a chain needs "away" before "active" for a real return
        // to the app.
        ScenePhaseSource phase(ScenePhaseSource::Active);

        PopupRouter router;
        router.setStore(&store);
        router.setLock(&lock);
        router.setScenePhase(&phase);

        for (const QString &step : chain.split(QLatin1Char(' '))) {
            // "proof=+sheet" splits into the event "proof" and the state "+sheet"; "close=" gives
            // "close" and an empty state, meaning no cover and no sheet.
            const QString event = step.section(QLatin1Char('='), 0, 0);
            const QString expected = step.section(QLatin1Char('='), 1);
            if (event == QLatin1String("appear")) {
                router.shellAppeared();
            } else if (event == QLatin1String("away")) {
                phase.setPhase(ScenePhaseSource::Background);
            } else if (event == QLatin1String("active")) {
                // Coming back passes through Inactive, and only the step to Active may trigger the
                // routing.
                phase.setPhase(ScenePhaseSource::Inactive);
                phase.setPhase(ScenePhaseSource::Active);
            } else if (event == QLatin1String("lock")) {
                lock.setLocked(true);
            } else if (event == QLatin1String("unlock")) {
                lock.setLocked(false);
            } else if (event == QLatin1String("lockLater")) {
                // Only arms the fake. Calling setLocked here would be the lock trigger itself and
                // would open RollIntro before the app had gone away.
                lock.lockedAtNextRefresh = true;
            } else if (event == QLatin1String("onboard")) {
                store.markOnboarded();
            } else if (event == QLatin1String("pick")) {
                ShellFixture::pickSomething(store);
            } else if (event == QLatin1String("close")) {
                // Has to come before coverDidDismiss, which picks the next cover: a message not
                // yet marked would still count as due there.
                if (router.cover() == PopupRouter::Message)
                    goals::DailyMessages::markShown();  // as the message view does on screen
                router.dismissCover();
                // Closing has two stages: dismissCover empties the cover, and the follow-up is
                // chosen only in coverDidDismiss, once the dismissal has finished.
                QCOMPARE(router.cover(), PopupRouter::NoCover);
                router.coverDidDismiss();
            } else if (event == QLatin1String("proof")) {
                router.openProof();
            } else if (event == QLatin1String("closeSheet")) {
                router.dismissSheet();
                router.sheetDidDismiss();
            } else if (event == QLatin1String("roll")) {
                router.openRoll();
            } else if (event == QLatin1String("message")) {
                router.openMessage();
            } else if (event == QLatin1String("starter")) {
                router.openStarter();
            } else {
                // Stops the row at a mistyped event, which could otherwise pass as a step that
                // changes nothing.
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
            }
            const QString state = routeName(router.cover()) + (router.sheetShown() ? QStringLiteral("+sheet") : QString());
            QVERIFY2(state == expected, qPrintable(QStringLiteral("after \"%1\": \"%2\", expected \"%3\"")
                                                       .arg(event, state, expected)));
        }
    }

    void returningToTheAppRefreshesTheLockFirst() {
        problems::ProblemStore store(QStringLiteral("local-routing"));
        store.markOnboarded();
        ShellFixture::setMessageDue(false);
        FakeLockState lock;
        ScenePhaseSource phase(ScenePhaseSource::Background);
        PopupRouter router;
        router.setStore(&store);
        router.setLock(&lock);
        router.setScenePhase(&phase);

        phase.setPhase(ScenePhaseSource::Inactive);
        QCOMPARE(lock.refreshes, 0);  // only becoming active counts
        lock.lockedAtNextRefresh = true;
        phase.setPhase(ScenePhaseSource::Active);
        // The lock turns on only inside the refresh, so RollIntro below shows that the refresh ran
        // before the route was chosen.
        QCOMPARE(lock.refreshes, 1);
        QCOMPARE(router.cover(), PopupRouter::RollIntro);
    }

    // At start-up the routing of every trigger waits for the app's first frame, then runs
    // once that frame is on screen; after it, at once.
    void routingWaitsForTheFirstFrame() {
        problems::ProblemStore store(QStringLiteral("local-routing"));
        store.markOnboarded();
        ShellFixture::setMessageDue(false);
        FakeLockState lock;
        lock.setLocked(true);
        ScenePhaseSource phase(ScenePhaseSource::Inactive);
        PopupRouter router;
        router.setStore(&store);
        router.setLock(&lock);
        router.setScenePhase(&phase);

        // Both triggers below fall within the hold, and neither may open a cover until the
        // release.
        platform::AfterFirstFrame::hold();
        router.shellAppeared();
        phase.setPhase(ScenePhaseSource::Active);
        QCOMPARE(router.cover(), PopupRouter::NoCover);
        platform::AfterFirstFrame::release();
        QCOMPARE(router.cover(), PopupRouter::RollIntro);
        router.dismissCover();
        router.coverDidDismiss();
        // Off and on again makes the lock turn on anew. With the hold gone, the cover is there as
        // soon as setLocked returns.
        lock.setLocked(false);
        lock.setLocked(true);
        QCOMPARE(router.cover(), PopupRouter::RollIntro);
    }

    void routesAndPickAsTheShellSeesThem() {
        problems::ProblemStore store(QStringLiteral("local-routing"));
        store.markOnboarded();
        ShellFixture::pickSomething(store);
        ShellFixture::setMessageDue(true);
        FakeLockState lock;
        PopupRouter router;
        router.setStore(&store);
        router.setLock(&lock);
        // Attached before the first route, so the count of 2 further down is Message and then
        // Roll; the dismissal between them adds none.
        QSignalSpy lastRoute(&router, &PopupRouter::lastRouteChanged);

        router.shellAppeared();
        QCOMPARE(router.lastRoute(), PopupRouter::Message);
        router.dismissCover();
        QCOMPARE(router.lastRoute(), PopupRouter::Message);  // absent does not overwrite it
        // Keeps the dismissal from leading to the message again, so openRoll starts with no cover
        // up.
        goals::DailyMessages::markShown();
        router.coverDidDismiss();
        router.openRoll();
        QCOMPARE(router.lastRoute(), PopupRouter::Roll);
        QCOMPARE(lastRoute.count(), 2);
        router.dismissCover();
        router.coverDidDismiss();

        router.openProof();
        const problems::TodayPick pick = router.proofPick();
        // Dereferencing needs a current pick, which pickSomething stored above.
        const problems::DailyPick &stored = *store.data().currentPick;
        QCOMPARE(pick.problemText, QStringLiteral("I'm behind in math"));
        QCOMPARE(pick.sectionName, QStringLiteral("School"));
        // TodayPick carries its ids as upper-case text without braces, while QUuid prints lower
        // case, hence the conversion before comparing.
        QCOMPARE(pick.id(), stored.problemID.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(pick.sectionID, stored.sectionID.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(router.proofPickValue(), std::optional<problems::DailyPick>(stored));
    }
};

// Runs on a QCoreApplication: the router is driven through its calls and signals, with no window
// or QML.
QTEST_GUILESS_MAIN(TstRouting)
#include "tst_routing.moc"
