// The real signed-in shell, offscreen, with a fake lock and scene phase and real stores on a
// private data folder: the chains of popups a user meets, the proof sheet, the tabs, and the
// daily message cover and card.
#include "FakeCurrentUser.h"
#include "ShellFixture.h"

#include "app/PopupRouter.h"
#include "app/ScenePhase.h"
#include "app/UserSession.h"
#include "app/WindowSteps.h"
#include "nutrition/TrackerStore.h"
#include "improvement/ImprovementStore.h"
#include "problems/ProblemsPath.h"
#include "profile/ProfilePath.h"
#include "support/QmlTestHost.h"

#include <QImage>
#include <QQmlComponent>
#include <QPointer>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QtTest>

using app::PopupRouter;
using app::ScenePhaseSource;

namespace {
const QString userId = QStringLiteral("local-shell");

// Walks the visual tree: items made by repeaters and loaders are not QObject children.
void collect(QQuickItem *item, QList<QQuickItem *> &out) {
    out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

QQuickItem *findNamed(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    QList<QQuickItem *> all;
    collect(root, all);
    for (QQuickItem *item : all)
        if (item->objectName() == name)
            return item;
    return nullptr;
}

// The kinds of drawing the renderer tells apart that `root` and the items under it draw (see
// app::drawingKind), and the layers and clips. Only items on show count,
// unless `hidden` too.
QSet<QString> drawingKinds(QQuickItem *root, bool hidden = false) {
    QList<QQuickItem *> all;
    collect(root, all);
    QSet<QString> kinds;
    for (QQuickItem *item : std::as_const(all)) {
        if (!hidden && !item->isVisible())
            continue;
        if (const QString kind = app::drawingKind(item); !kind.isEmpty())
            kinds << kind;
        if (item->property("layer").value<QObject *>()->property("enabled").toBool())
            kinds << QStringLiteral("layer");
        if (item->clip())
            kinds << QStringLiteral("clip");
    }
    return kinds;
}

QList<QQuickItem *> textsOf(QQuickItem *root) {
    QList<QQuickItem *> all, out;
    collect(root, all);
    for (QQuickItem *item : all)
        if (item->inherits("QQuickText"))
            out << item;
    return out;
}
}  // namespace

class TstShell : public QObject {
    Q_OBJECT
    ShellFixture fixture;
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/")};
    std::unique_ptr<FakeLockState> lock;
    std::unique_ptr<FakeCurrentUser> auth;
    std::unique_ptr<ScenePhaseSource> phase;
    QPointer<QQuickItem> shell;

    void build() {
        const accounts::AppUser user{userId, QStringLiteral("sam@example.com"), false};
        shell = host.show(QStringLiteral("App/MainTabView.qml"), {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth.get())},
                                                                 {QStringLiteral("lock"), QVariant::fromValue<QObject *>(lock.get())},
                                                                 {QStringLiteral("user"), QVariant::fromValue(user)},
                                                                 {QStringLiteral("scenePhase"), QVariant::fromValue(phase.get())}});
        QVERIFY(shell);
    }
    app::PopupRouter *router() const { return shell->property("router").value<app::PopupRouter *>(); }
    app::UserSession *session() const { return shell->property("session").value<app::UserSession *>(); }
    problems::ProblemStore *store() const { return session()->problems(); }
    QQuickItem *cover() const { return shell->property("coverContent").value<QQuickItem *>(); }
    QQuickItem *sheet() const { return shell->property("sheetContent").value<QQuickItem *>(); }
    QQuickItem *page(int i) const {
        auto *loader = findNamed(shell, QStringLiteral("page%1").arg(i));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    // The document as a returning user left it, written before the shell loads it.
    static void prepareUser(bool onboarded, bool picked) {
        problems::ProblemStore prepared(userId);
        if (onboarded)
            prepared.markOnboarded();
        if (picked)
            ShellFixture::pickSomething(prepared);
    }
    // Waits until the cover layer shows the router's cover. The router decides on each
    // trigger at once, and after a cover has finished sliding away; a cover not up once the
    // layer has caught up never comes.
    void waitOutCovers() const {
        QQuickItem *layer = nullptr;
        for (QQuickItem *item : shell->findChildren<QQuickItem *>()) {
            if (item->metaObject()->indexOfProperty("coverSource") >= 0)
                layer = item;
        }
        QVERIFY(layer);
        QTRY_COMPARE(layer->property("shownRoute").toInt(), int(router()->cover()));
    }
    // Where the proof sheet's grabber comes to rest: its centre once the sheet's card has
    // risen to the layer's top gap.
    static QPointF restingCentre(QQuickItem *grabber) {
        QQuickItem *card = grabber->parentItem();
        const qreal top = card->parentItem()->property("topGap").toReal();
        if (!QTest::qWaitFor([&] { return card->y() == top; }, 5000))
            return {-1e9, -1e9};
        return grabber->mapToScene(QPointF(grabber->width() / 2, grabber->height() / 2));
    }

private slots:
    void initTestCase() {
        ShellFixture::setUpProcess();
        // A fresh engine per case: the shell's singletons and stores start anew.
        host.enginePerCase = true;
        host.setUpProcess(this);
    }
    void init() {
        fixture.setUp();
        lock = std::make_unique<FakeLockState>();
        auth = std::make_unique<FakeCurrentUser>();
        phase = std::make_unique<ScenePhaseSource>(ScenePhaseSource::Active);
    }
    void cleanup() {
        host.finish();  // the shell, its window and engine go before what they read
        lock.reset();
        auth.reset();
        phase.reset();
        fixture.tearDown();
    }

    void newUserOnALockedAfternoon() {
        lock->setLocked(true);
        ShellFixture::setMessageDue(true);
        build();
        QCOMPARE(router()->cover(), PopupRouter::Starter);
        QTRY_VERIFY(cover());
        QCOMPARE(cover()->property("store").value<QObject *>(), store());

        // Adopting or skipping marks the user onboarded, then the picker closes itself.
        store()->markOnboarded();
        QMetaObject::invokeMethod(cover(), "dismiss");
        QTRY_COMPARE(router()->cover(), PopupRouter::Message);
        QTRY_VERIFY(cover() && cover()->property("message").isValid());
        QCOMPARE(cover()->property("message").toString(), goals::DailyMessages::today());
        QVERIFY(!goals::DailyMessages::isDueToday());  // seen as soon as it is on screen

        // "Let's go" closes it; the lock check follows with the roll's introduction.
        QQuickItem *letsGo = findNamed(cover(), QStringLiteral("letsGo"));
        QVERIFY(letsGo);
        QMetaObject::invokeMethod(letsGo, "clicked");
        QTRY_COMPARE(router()->cover(), PopupRouter::RollIntro);
        QTRY_VERIFY(cover() && cover()->property("showIntro").toBool());

        // Closing the roll starts nothing further, though the apps are still locked.
        QMetaObject::invokeMethod(cover(), "dismiss");
        QTRY_VERIFY(!cover());
        waitOutCovers();
        QCOMPARE(router()->cover(), PopupRouter::NoCover);
        QVERIFY(!cover());
    }

    // A cover the shell opens as it appears is in place in the shell's first frame: the switch
    // to the shell shows the new user the picker at once, not a bare home it then slides over.
    // A cover opened later slides up.
    void coverOpenedAsTheShellAppearsIsInPlace() {
        ShellFixture::setMessageDue(false);
        build();
        QCOMPARE(router()->cover(), PopupRouter::Starter);
        QVERIFY(cover());
        QCOMPARE(cover()->mapToScene(QPointF()).y(), 0.0);
        store()->markOnboarded();
        QMetaObject::invokeMethod(cover(), "dismiss");
        QTRY_VERIFY(!cover());
        waitOutCovers();
        router()->openRoll();
        QVERIFY(cover());
        QVERIFY(cover()->mapToScene(QPointF()).y() > 0);
        QTRY_COMPARE(cover()->mapToScene(QPointF()).y(), 0.0);
    }

    void returningUserOnALockedAfternoon() {
        prepareUser(true, false);
        ShellFixture::setMessageDue(false);
        phase->setPhase(ScenePhaseSource::Background);
        build();
        waitOutCovers();
        QVERIFY(!cover());

        // The lock began while the app was away: coming back refreshes it and offers the roll.
        lock->lockedAtNextRefresh = true;
        phase->setPhase(ScenePhaseSource::Active);
        QCOMPARE(lock->refreshes, 1);
        QTRY_VERIFY(cover() && cover()->property("showIntro").toBool());
        QMetaObject::invokeMethod(cover(), "dismiss");
        QTRY_VERIFY(!cover());

        // With a pick stored, coming back again opens nothing.
        ShellFixture::pickSomething(*store());
        phase->setPhase(ScenePhaseSource::Background);
        phase->setPhase(ScenePhaseSource::Active);
        waitOutCovers();
        QVERIFY(!cover());
        QCOMPARE(router()->cover(), PopupRouter::NoCover);
    }

    void proofSheetHoldsOffTheLock() {
        prepareUser(true, true);
        ShellFixture::setMessageDue(false);
        build();
        waitOutCovers();
        QVERIFY(!cover());
        QQuickItem *problemsTab = page(0);
        QVERIFY(problemsTab);

        QMetaObject::invokeMethod(problemsTab, "openProof");
        QTRY_VERIFY(sheet());
        // The sheet is built for the document's current pick.
        const auto pick = sheet()->property("pick").value<problems::TodayPick>();
        QCOMPARE(pick.problemText, QStringLiteral("I'm behind in math"));
        QCOMPARE(pick.id(), store()->data().currentPick->problemID.toString(QUuid::WithoutBraces).toUpper());

        lock->setLocked(true);
        waitOutCovers();
        QVERIFY(!cover());
        QMetaObject::invokeMethod(sheet(), "dismiss");
        QTRY_VERIFY(!sheet());
        waitOutCovers();
        QVERIFY(!cover());
        QVERIFY(router()->proofPick().isEmpty());
    }

    void sheetGrabberPullsTheSheetAway_data() {
        QTest::addColumn<int>("pull");
        QTest::addColumn<bool>("photoPending");
        QTest::addColumn<bool>("closes");
        QTest::newRow("long pull") << 200 << false << true;
        QTest::newRow("short pull springs back") << 60 << false << false;
        QTest::newRow("photo pending") << 200 << true << false;
    }
    void sheetGrabberPullsTheSheetAway() {
        QFETCH(int, pull);
        QFETCH(bool, photoPending);
        QFETCH(bool, closes);
        prepareUser(true, true);
        ShellFixture::setMessageDue(false);
        build();
        waitOutCovers();
        QMetaObject::invokeMethod(page(0), "openProof");
        QTRY_VERIFY(sheet());
        QQuickItem *grabber = findNamed(shell, QStringLiteral("sheetGrabber"));
        QVERIFY(grabber);
        const QPointF rest = restingCentre(grabber);  // the sheet has risen into place

        if (photoPending) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("proof.png"));
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(file));
            auto *model = sheet()->property("model").value<QObject *>();
            QVERIFY(model);
            QMetaObject::invokeMethod(model, "addFiles", Q_ARG(QList<QUrl>, {QUrl::fromLocalFile(file)}));
            QTRY_VERIFY(!sheet()->property("canSwipeAway").toBool());
        }

        // Pulled in steps, as a hand would, past the drag threshold.
        const QPoint from = rest.toPoint();
        QQuickWindow *window = host.window.get();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= pull; dy += 10)
            QTest::mouseMove(window, from + QPoint(0, dy), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, pull), 5);

        if (closes) {
            QTRY_VERIFY(!sheet());
            QVERIFY(router()->proofPick().isEmpty());
            return;
        }
        waitOutCovers();
        QVERIFY(sheet());
        QVERIFY(!router()->proofPick().isEmpty());
        // Back in place, not left hanging where the pull ended.
        QTRY_COMPARE(grabber->mapToScene(QPointF(grabber->width() / 2, grabber->height() / 2)), rest);
    }

    void tabsAreBuiltWhenFirstShown() {
        prepareUser(true, false);
        ShellFixture::setMessageDue(false);
        build();
        QCOMPARE(shell->property("tab").toInt(), 0);
        QVERIFY(page(0));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(!page(i), qPrintable(QStringLiteral("page %1 built early").arg(i)));

        // The problems tab's settings action goes to Profile.
        QMetaObject::invokeMethod(page(0), "openSettings");
        QCOMPARE(shell->property("tab").toInt(), 3);
        QTRY_VERIFY(page(3));
        QVERIFY(!page(1));

        // A tap on the bar's second item shows Home Gym.
        QQuickItem *gymTab = findNamed(shell, QStringLiteral("tab1"));
        QVERIFY(gymTab);
        host.tap(gymTab);
        QTRY_COMPARE(shell->property("tab").toInt(), 1);
        QTRY_VERIFY(page(1));
        QVERIFY(page(0) && page(3));  // built pages are kept

        // The profile's log out asks first, then reaches the sign-in service.
        QQuickItem *logout = findNamed(page(3), QStringLiteral("logoutButton"));
        QVERIFY(logout);
        QMetaObject::invokeMethod(logout, "clicked");
        QCOMPARE(auth->logouts, 0);
        QQuickItem *confirm = nullptr;
        QTRY_VERIFY((confirm = findNamed(host.window->contentItem(), QStringLiteral("logoutConfirmAction"))) && confirm->isVisible());
        QVERIFY(host.waitOpened(QStringLiteral("logoutConfirm")));
        host.tap(confirm);
        QTRY_COMPARE(auth->logouts, 1);
    }

    // A tab's first visit answers the tap at once: its page's header on the screen's
    // background, the same as the page's own bar, until the page is made between frames and
    // takes its place.
    void tabAnswersBeforeItsPageIsMade() {
        QFETCH(int, tab);
        prepareUser(true, false);
        ShellFixture::setMessageDue(false);
        auth->setUser({userId, QStringLiteral("sam@example.com"), false});
        build();
        waitOutCovers();
        QQuickItem *loader = findNamed(shell, QStringLiteral("page%1").arg(tab));
        QVERIFY(loader);
        host.tap(findNamed(shell, QStringLiteral("tab%1").arg(tab)));
        QCOMPARE(shell->property("tab").toInt(), tab);
        QVERIFY2(!page(tab), "the page was made within the tap");
        QPointer<QQuickItem> header = findNamed(loader, QStringLiteral("pageHeader"));
        QVERIFY(header && header->isVisible());
        QStringList shown;
        for (const char *p : {"icon", "title", "subtitle"})
            shown << header->property(p).toString();
        QTRY_VERIFY(page(tab));
        QTRY_VERIFY(loader->property("filled").toBool());
        QTRY_VERIFY(!header || !header->isVisible());
        // The tabs with the food tracker get its scan sheet, made after the tap.
        if (page(tab)->metaObject()->indexOfProperty("scanSheet") >= 0)
            QTRY_VERIFY(page(tab)->property("scanSheet").value<QObject *>());
        // The page's own bar: the one without a parent bar, at the top.
        QQuickItem *bar = nullptr;
        QList<QQuickItem *> all;
        collect(page(tab), all);
        for (QQuickItem *item : std::as_const(all))
            if (!bar && item->metaObject()->indexOfProperty("backdrop") >= 0 && item->isVisible())
                bar = item;
        QVERIFY(bar);
        QCOMPARE(shown, (QStringList{bar->property("icon").toString(), bar->property("title").toString(),
                                     bar->property("subtitle").toString()}));
        // Its blur, held back while the page was made, is there once it shows.
        QVERIFY(!bar->property("_blurHeld").toBool());
    }
    void tabAnswersBeforeItsPageIsMade_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("Home Gym") << 1;
        QTest::newRow("Improvement") << 2;
        QTest::newRow("Profile") << 3;
    }

    // What the screens landed on after a sign-in draw, a new user's starter picker over the
    // shell and a returning user's first tab, is among the samples the start draws ahead
    // (DrawSamples.qml): a kind they lack would make the switch's first frame slow again.
    void landedScreensDrawNoKindTheSamplesLack() {
        QFETCH(bool, returning);
        if (returning)
            prepareUser(true, true);
        ShellFixture::setMessageDue(false);
        build();
        waitOutCovers();
        QCOMPARE(bool(cover()), !returning);
        QmlTestHost::settle(host.window.get());
        const QSet<QString> landed = drawingKinds(host.window->contentItem());

        QQmlComponent component(host.engine(), QUrl(QStringLiteral("qrc:/Brimlow/App/DrawSamples.qml")));
        std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("all"), true}}));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *samples = qobject_cast<QQuickItem *>(made.get());
        samples->setParentItem(host.window->contentItem());
        const QSet<QString> sampled = drawingKinds(samples, true);
        QStringList missing = (landed - sampled).values();
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
    void landedScreensDrawNoKindTheSamplesLack_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("new user") << false;
        QTest::newRow("returning user") << true;
    }

    // The improvement tab carries the goal cards of the session's problems store, between its
    // grid and the web site card.
    void improvementTabHoldsTheGoalCards() {
        prepareUser(true, false);
        ShellFixture::setMessageDue(false);
        build();
        shell->setProperty("tab", 2);
        QTRY_VERIFY(page(2));
        QmlTestHost::settle(host.window.get());
        qreal above = -1;
        for (const char *name : {"growGrid", "personalGoalsCard", "savingsGoalCard", "websiteCard"}) {
            QQuickItem *item = findNamed(page(2), QLatin1String(name));
            QVERIFY2(item && item->isVisible(), name);
            const qreal y = item->mapToItem(page(2), QPointF()).y();
            QVERIFY2(y > above, name);
            above = y;
            if (item->property("store").isValid())
                QCOMPARE(item->property("store").value<QObject *>(), store());
        }
    }

    // The savings card as the tab first shows it after a start: its header (the € chip, the
    // headline, the "For:" line and the menu button) lies above this week's answer, without a
    // tab switch to set it right.
    void savingsCardLaidOutAtFirstShow() {
        {
            problems::ProblemStore prepared(userId);
            prepared.markOnboarded();
            prepared.setSavingsGoal(QStringLiteral("Bike"), 15, goals::GoalPeriod::Week, QStringLiteral("€"), 300);
            prepared.checkInSavings(true);
        }
        ShellFixture::setMessageDue(false);
        build();
        shell->setProperty("tab", 2);
        QTRY_VERIFY(page(2));
        QmlTestHost::settle(host.window.get());
        host.drawFrame();
        QQuickItem *box = findNamed(page(2), QStringLiteral("checkInBox"));
        QVERIFY(box);
        const qreal boxTop = box->mapToScene(QPointF()).y();
        for (const char *name : {"savingsHeadline", "savingsFor", "savingsMenuButton", "savingsChip"}) {
            QQuickItem *item = findNamed(page(2), QLatin1String(name));
            QVERIFY2(item && item->isVisible(), name);
            const qreal bottom = item->mapToScene(QPointF(0, item->height())).y();
            QVERIFY2(bottom <= boxTop, name);
        }
    }

    // Each tab keeps its own path while another is shown: a section opened on the problems
    // tab and the proof log opened on the profile are both still there after switching.
    void pushedScreensSurviveATabSwitch() {
        prepareUser(true, false);
        ShellFixture::setMessageDue(false);
        build();
        const problems::ProblemSection school = store()->addSection(QStringLiteral("School"));
        const QString schoolID = school.id.toString(QUuid::WithoutBraces).toUpper();
        auto *problemsPath = page(0)->property("path").value<problems::ProblemsPath *>();
        QVERIFY(problemsPath);
        problemsPath->push(problems::ProblemsPath::Section, schoolID);
        QTRY_VERIFY(findNamed(page(0), QStringLiteral("sectionPage")));

        QMetaObject::invokeMethod(page(0), "openSettings");
        QTRY_VERIFY(page(3));
        auto *profilePath = page(3)->property("path").value<profile::ProfilePath *>();
        QVERIFY(profilePath);
        profilePath->push(profile::ProfilePath::ProofLog);
        QObject *profileStack = page(3)->property("stack").value<QObject *>();
        QTRY_COMPARE(profileStack->property("depth").toInt(), 2);

        shell->setProperty("tab", 0);
        QTRY_VERIFY(page(0)->isVisible());
        QCOMPARE(problemsPath->routes(), (QList<kit::Route>{{problems::ProblemsPath::Section, schoolID}}));
        QQuickItem *section = findNamed(page(0), QStringLiteral("sectionPage"));
        QVERIFY(section && section->isVisible());
        QCOMPARE(section->property("sectionID").toString(), schoolID);

        shell->setProperty("tab", 3);
        QTRY_VERIFY(page(3)->isVisible());
        QCOMPARE(profilePath->routes(), (QList<kit::Route>{{profile::ProfilePath::ProofLog, {}}}));
        QCOMPARE(profileStack->property("depth").toInt(), 2);
    }

    void tabTitlesAndSymbols() {
        prepareUser(true, false);
        build();
        const QVariantList tabs = shell->property("tabs").toList();
        const QStringList expected{QStringLiteral("Tacklewise|scope"), QStringLiteral("Home Gym|dumbbell.fill"),
                                   QStringLiteral("Improvement|brain.head.profile"),
                                   QStringLiteral("Profile|person.crop.circle")};
        QStringList got;
        for (const QVariant &t : tabs)
            got << t.toMap().value(QStringLiteral("title")).toString() + QLatin1Char('|')
                       + t.toMap().value(QStringLiteral("symbol")).toString();
        QCOMPARE(got, expected);
    }

    void sessionOwnsTheUsersStores() {
        prepareUser(true, false);
        build();
        QPointer<problems::ProblemStore> problemsStore = store();
        QVERIFY(problemsStore);
        QCOMPARE(problemsStore->userID(), userId);
        QVERIFY(problemsStore->onboarded());  // loaded from the user's document
        QList<QPointer<QObject>> stores{problemsStore.data()};
        QVERIFY(session()->tracker());
        QCOMPARE(session()->tracker()->filePath(), problemsStore->folder() + QStringLiteral("/tracker.json"));
        stores << session()->tracker();
        QVERIFY(session()->gym());
        QCOMPARE(session()->gym()->filePath(), problemsStore->folder() + QStringLiteral("/gym.json"));
        stores << session()->gym();
        QVERIFY(session()->improvement());
        QCOMPARE(session()->improvement()->filePath(), problemsStore->folder() + QStringLiteral("/improvement.json"));
        stores << session()->improvement();
        delete shell;
        for (const QPointer<QObject> &store : stores)
            QVERIFY(!store);  // released with the shell
    }

    void messageRevealsLineByLine_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("six lines") << 0 << QList<int>{30, 26, 26, 26, 26, 26};
        QTest::newRow("four lines") << 1 << QList<int>{30, 26, 26, 26};
        QTest::newRow("two lines") << 53 << QList<int>{26, 26};
    }
    void messageRevealsLineByLine() {
        QFETCH(int, entry);
        QFETCH(QList<int>, sizes);
        ShellFixture::setMessageDue(true);
        const QString message = goals::DailyMessages::all().at(entry);
        QQuickItem *view = host.show(QStringLiteral("Goals/DailyMessageView.qml"), {{QStringLiteral("message"), message}});
        QVERIFY(view);
        QVERIFY(!goals::DailyMessages::isDueToday());
        QCOMPARE(view->property("shownLines").toInt(), sizes.size());

        const QStringList lines = message.split(QLatin1Char('\n'));
        QList<int> gotSizes;
        QList<QQuickItem *> lineItems;
        for (const QString &line : lines)
            for (QQuickItem *t : textsOf(view))
                if (t->property("text").toString() == line) {
                    gotSizes << t->property("font").value<QFont>().pixelSize();
                    lineItems << t;
                }
        QCOMPARE(gotSizes, sizes);
        // Staggered: when the first line starts coming in, the last one still waits (its
        // delay is at least one step longer), however slowly the machine runs.
        QTRY_VERIFY_WITH_TIMEOUT(lineItems.first()->opacity() > 0.0, 4000);
        QCOMPARE(lineItems.last()->opacity(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(lineItems.last()->opacity(), 1.0, 4000);
    }

    void cardShowsTodayAsOneParagraph() {
        ShellFixture::setMessageDue(true);
        QQuickItem *screen = host.showQml("import QtQuick\nimport Brimlow.Goals\nItem {\n    property alias card: card\n"
                                          "    DailyMessageCard { id: card; width: 358; property int opened: 0; onOpen: opened++ }\n}\n");
        QVERIFY(screen);
        auto *card = screen->property("card").value<QQuickItem *>();
        QVERIFY(card);
        QQuickItem *text = findNamed(card, QStringLiteral("cardMessage"));
        QVERIFY(text);
        QString expected = goals::DailyMessages::today();
        expected.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(text->property("text").toString(), expected);
        QCOMPARE(text->property("maximumLineCount").toInt(), 2);
        QMetaObject::invokeMethod(card, "clicked");
        QCOMPARE(card->property("opened").toInt(), 1);
        QVERIFY(goals::DailyMessages::isDueToday());  // the card alone never marks it seen
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
