// The gym screens on a real store: the tab's texts and level picker, the routes of its stack,
// a workout page with its exercise sheet, a workout played to its end and logged once, one
// left without saving, and the player's screenshot states.
#include "gym/GymPath.h"
#include "gym/GymStore.h"
#include "app/dev/previews/gym/Previews.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/time/Clock.h"
#include "support/PlatformRecorders.h"
#include "platform/settings/Settings.h"
#include "problems/StoreFixture.h"
#include "support/QmlTestHost.h"
#include "support/SettingsReset.h"

#include <QPointer>
#include <QQmlProperty>
#include <QtTest>

using namespace gym;

Q_DECLARE_METATYPE(gym::Previews::Player)

class TestGymScreens : public QObject {
    Q_OBJECT
    StoreFixture fx;
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Gym/")};
    std::unique_ptr<GymStore> store;
    std::unique_ptr<nutrition::TrackerStore> tracker;
    QDateTime now;

    QQuickItem *showTab() {
        store = std::make_unique<GymStore>(QStringLiteral("local-gym"));
        tracker = std::make_unique<nutrition::TrackerStore>(QStringLiteral("local-gym"));
        return host.show(QStringLiteral("HomeGymView.qml"), {{QStringLiteral("store"), QVariant::fromValue(store.get())},
                                                            {QStringLiteral("tracker"), QVariant::fromValue(tracker.get())}});
    }
    // A screen that has just appeared is laid out on its first frame: until then its items
    // may all stand at the origin, so a tap waits for that layout (host.tap), as a finger would.
    void tap(const QString &name) {
        QQuickItem *item = host.waitFor(name);
        QVERIFY2(item, qPrintable(name));
        host.tap(item);
    }
    // Scrolls the tab's page until `name` is on screen (a tap lands only inside the window),
    // then taps it.
    void tapOnPage(const QString &name) {
        QQuickItem *item = host.find(name);
        QVERIFY2(item, qPrintable(name));
        auto *flick = host.find(QStringLiteral("gymFlick"));
        QmlTestHost::settle(host.window.get());
        const qreal y = item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        const qreal maxY = qMax(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", qBound(0.0, y - flick->height() / 2, maxY));
        host.tap(item);
    }
    // The page on top of the tab's stack. Pushed pages are children of the stack's view, so
    // they are looked up from there rather than by name from the window.
    QQuickItem *topPage() {
        QQuickItem *stack = host.find(QStringLiteral("gymStack"));
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        now = QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime);
        platform::Clock::setSource([this] { return now; });
        platform::IdleTimer::setEngine(std::make_shared<platform::RecordingIdleTimer>());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testsupport::emptySettings(platform::SettingsStore::standard());
    }
    void cleanup() {
        host.finish();
        store.reset();
        tracker.reset();
        platform::IdleTimer::setEngine(nullptr);
        fx.tearDown();
    }

    void tabTextsAndLevels() {
        QVERIFY(showTab());
        QCOMPARE(host.text("stepsText"), QStringLiteral("Not available"));
        QCOMPARE(host.find("stepsBar")->width(), 8.0);
        QVERIFY(!host.find("stepsMessage"));
        // The blocks below the fold are built just after the first frame.
        QTRY_COMPARE(host.text("historyLabel"), QString::fromUtf8("Recent workouts · 0 min total"));
        QVERIFY(host.find("historyEmpty"));
        QCOMPARE(host.text("nextName"), QStringLiteral("Starter Full Body A"));
        QCOMPARE(host.text("exercisesLabel"), QString::fromUtf8("Starter exercises · 11"));
        QCOMPARE(host.count("exerciseDivider"), 10);

        tap("level2");
        QTRY_COMPARE(host.text("workoutsLabel"), QStringLiteral("High workouts"));
        QCOMPARE(store->data().level, GymLevel::high);
        QVERIFY(QFile::exists(store->filePath()));
        QCOMPARE(host.text("nextName"), QStringLiteral("High Push"));
        QVERIFY(host.find("workout-hi-pull"));
        QVERIFY(!host.find("workout-st-burn"));
        QCOMPARE(host.text("levelDescription"), QStringLiteral("20+ push-ups and 5+ pull-ups. Skills, explosive moves, pull-up bar."));
    }

    // With the page scrolled so the nutrition card's buttons lie under the header, taps on
    // the header's title and its week chip open nothing. Real clicks through the window.
    void headerTakesTapsWithThePageScrolled() {
        QVERIFY(showTab());
        QTRY_VERIFY(host.find("hubLogFood") || host.find("hubSetUp"));
        QQuickItem *button = host.find("hubLogFood") ? host.find("hubLogFood") : host.find("hubSetUp");
        QQuickItem *header = host.find("gymTopBar");
        QQuickItem *chip = host.find("weekChip");
        QVERIFY(header && chip);
        auto *flick = host.find(QStringLiteral("gymFlick"));
        QmlTestHost::settle(host.window.get());
        const QPointF chipAt = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const QObject *gate = QmlTestHost::gateOf(button);
        QVERIFY(gate);
        const int taps = gate->property("taps").toInt();
        for (const QPointF &at : {QPointF(120, header->height() / 2), chipAt}) {
            // Scroll until the card's button lies under this point of the header.
            const qreal y = button->mapToItem(content, QPointF(0, button->height() / 2)).y();
            flick->setProperty("contentY", y - at.y());
            QmlTestHost::settle(host.window.get());
            const QRectF under = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QVERIFY(under.top() < at.y() && at.y() < under.bottom());
            QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(int(under.center().x()), int(at.y())));
            QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        }
        // The button acts only through its gate, which took no tap.
        QCOMPARE(gate->property("taps").toInt(), taps);
        QCOMPARE(host.find("gymStack")->property("depth").toInt(), 1);
    }

    // The screenshot state of the tab carries a food log, so the nutrition card shows.
    void previewTabHasTheNutritionCard() {
        const QVariantMap props = Previews::tab(this);
        QVERIFY(props.value(QStringLiteral("tracker")).value<QObject *>());
        QVERIFY(host.show(QStringLiteral("HomeGymView.qml"), props));
        QTRY_VERIFY(host.find("hubFilled"));
        QVERIFY(host.find("nutritionSlot"));
    }

    // The player's screenshot states are played on the real player, as taps would play them.
    void playerScreenshotStates_data() {
        QTest::addColumn<Previews::Player>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::newRow("ready") << Previews::Player::Ready << "startButton" << "Incline Push-ups";
        QTest::newRow("work") << Previews::Player::Work << "doneButton" << "Incline Push-ups";
        QTest::newRow("timed") << Previews::Player::WorkTimed << "skipButton" << "Burpees";
        QTest::newRow("rest") << Previews::Player::Rest << "skipRestButton" << QString();
        QTest::newRow("done") << Previews::Player::Done << "saveButton" << QString();
    }
    void playerScreenshotStates() {
        QFETCH(Previews::Player, state);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QQuickItem *view = host.show(QStringLiteral("WorkoutPlayerView.qml"), Previews::player(state));
        QVERIFY(view);
        Previews::playTo(view, state);
        QTRY_VERIFY(host.find(shown));
        if (!title.isEmpty())
            QCOMPARE(host.text("exerciseTitle"), title);
    }

    // Every way onto the tab's stack is a route of its path, and a page's back button takes
    // its route away with it.
    void buttonsPushTheirRoutes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("bar");
        QTest::newRow("next up") << "nextUpButton" << int(GymPath::Workout) << "st-full-a" << "workoutNavBar";
        QTest::newRow("workout row") << "workout-st-burn" << int(GymPath::Workout) << "st-burn" << "workoutNavBar";
        QTest::newRow("calculator") << "hubCalculator" << int(GymPath::Calculator) << "" << "calculatorNavBar";
        QTest::newRow("tracker") << "hubLogFood" << int(GymPath::Tracker) << "" << "trackerNavBar";
    }
    void buttonsPushTheirRoutes() {
        QFETCH(QString, button);
        QFETCH(int, kind);
        QFETCH(QString, payload);
        QFETCH(QString, bar);
        // With a plan, the nutrition card offers both of its screens.
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.weight"), QStringLiteral("70"));
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.heightCm"), QStringLiteral("175"));
        QQuickItem *tab = showTab();
        QVERIFY(tab);
        auto *path = tab->property("path").value<GymPath *>();
        QVERIFY(path);
        QTRY_VERIFY(host.find(button));
        tapOnPage(button);
        QTRY_COMPARE(path->depth(), 1);
        QCOMPARE(path->routes().first(), (GymRoute{kind, payload}));
        QTRY_VERIFY(topPage() && QmlTestHost::find(topPage(), bar));
        QTRY_VERIFY(!host.find("gymStack")->property("busy").toBool());
        // The pushed page draws in a layer of its own, whose renderer (and every buffer it
        // made) goes with the page when it is popped; the tab's root draws in the window.
        const QPointer<QQuickItem> page = topPage();
        QVERIFY(QQmlProperty::read(page, QStringLiteral("layer.enabled")).toBool());

        host.tap(QmlTestHost::find(topPage(), QStringLiteral("backButton")));
        QTRY_COMPARE(path->depth(), 0);
        QTRY_COMPARE(topPage()->objectName(), QStringLiteral("gymRoot"));
        QTRY_VERIFY(page.isNull());
        QVERIFY(!QQmlProperty::read(topPage(), QStringLiteral("layer.enabled")).toBool());
    }

    // The tracker's calculator button stacks the calculator as a second route; back goes to
    // the tracker, then to the tab.
    void trackerOpensTheCalculatorOnTheSameStack() {
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.weight"), QStringLiteral("70"));
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.heightCm"), QStringLiteral("175"));
        QQuickItem *tab = showTab();
        QVERIFY(tab);
        auto *path = tab->property("path").value<GymPath *>();
        path->push(GymPath::Tracker);
        QTRY_VERIFY(topPage() && QmlTestHost::find(topPage(), "trackerNavBar"));
        QTRY_VERIFY(!host.find("gymStack")->property("busy").toBool());
        host.tap(QmlTestHost::find(topPage(), QStringLiteral("trackerCalculator")));
        QTRY_COMPARE(path->depth(), 2);
        QCOMPARE(path->routes().last(), (GymRoute{GymPath::Calculator, {}}));
        QTRY_VERIFY(topPage() && QmlTestHost::find(topPage(), "calculatorNavBar"));
        QTRY_VERIFY(!host.find("gymStack")->property("busy").toBool());

        host.tap(QmlTestHost::find(topPage(), QStringLiteral("backButton")));
        QTRY_COMPARE(path->depth(), 1);
        QTRY_VERIFY(topPage() && QmlTestHost::find(topPage(), "trackerNavBar"));
        QTRY_VERIFY(!host.find("gymStack")->property("busy").toBool());
        host.tap(QmlTestHost::find(topPage(), QStringLiteral("backButton")));
        QTRY_COMPARE(path->depth(), 0);
    }

    void workoutPageAndExerciseSheet() {
        QVERIFY(showTab());
        tap("level2");
        QTRY_VERIFY(host.find("workout-hi-push"));
        tapOnPage("workout-hi-push");
        QTRY_COMPARE(topPage() ? topPage()->property("workoutId").toString() : QString(), QStringLiteral("hi-push"));
        QTRY_VERIFY(!host.find("gymStack")->property("busy").toBool());
        QQuickItem *page = topPage();
        QVERIFY(QmlTestHost::find(page, "item4"));
        QVERIFY(!QmlTestHost::find(page, "roundsPill"));
        QVERIFY(!QmlTestHost::find(page, "equipmentPill"));
        QCOMPARE(QmlTestHost::find(page, "itemsLabel")->property("text").toString(), QStringLiteral("Exercises"));
        QQuickItem *row = QmlTestHost::find(page, "item4");
        QCOMPARE(QmlTestHost::find(row, "itemDetail")->property("text").toString(), QString::fromUtf8("2 × max · rest 30s"));

        // A mid exercise in a high workout: the sheet names the exercise's own level.
        host.tap(row);
        QTRY_COMPARE(host.text("exerciseName"), QStringLiteral("Diamond Push-ups"));
        QCOMPARE(host.text("exerciseLevel"), QStringLiteral("Mid"));
        QVERIFY(host.find("exerciseCard"));
        // Its close button closes it, and the page stays underneath.
        tap("closeExercise");
        QTRY_VERIFY(!host.find("exerciseName"));
        QCOMPARE(topPage(), page);
    }

    void unknownWorkoutKeepsItsBackBar() {
        QQuickItem *tab = showTab();
        QVERIFY(tab);
        tab->property("path").value<GymPath *>()->push(GymPath::Workout, QStringLiteral("no-such-workout"));
        QTRY_VERIFY(topPage() && QmlTestHost::find(topPage(), "workoutNavBar"));
        QVERIFY(!QmlTestHost::find(topPage(), "workoutFlick"));
    }

    void endWithoutSavingLeavesNothing() {
        QVERIFY(showTab());
        tap("level1");
        QTRY_COMPARE(store->data().level, GymLevel::mid);
        QFile file(store->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        tap("startNext");
        QTRY_VERIFY(host.find("startButton"));
        // Before "Start" the close button leaves at once, without asking.
        tap("closePlayer");
        QTRY_VERIFY(!host.find("startButton"));
        QVERIFY(!host.find("endWithoutSaving"));

        tap("startNext");
        QTRY_VERIFY(host.find("startButton"));
        tap("startButton");
        QTRY_VERIFY(host.find("doneButton"));
        now = now.addSecs(90);
        tap("doneButton");
        QTRY_VERIFY(host.find("skipRestButton"));

        // Cancel keeps the player where it was.
        tap("closePlayer");
        QTRY_VERIFY(host.find("confirmCancel"));
        tap("confirmCancel");
        QTRY_VERIFY(!host.find("confirmCancel"));
        QVERIFY(host.find("skipRestButton"));

        tap("closePlayer");
        QTRY_VERIFY(host.find("endWithoutSaving"));
        tap("endWithoutSaving");
        QTRY_VERIFY(!host.find("skipRestButton"));
        QTRY_VERIFY(!host.find("endWithoutSaving"));
        QVERIFY(store->data().logs.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(host.text("weekCount"), QStringLiteral("0"));
        QCOMPARE(host.text("nextName"), QStringLiteral("Mid Push"));
    }

    void playThroughAndLog() {
        QVERIFY(showTab());
        tap("startNext");
        QTRY_VERIFY(host.find("startButton"));
        // The clock waits for "Start", however long the player has been open, and runs from it.
        now = now.addSecs(7);
        QTest::qWait(300);  // a tick or more
        QCOMPARE(host.text("elapsed"), QStringLiteral("0:00"));
        tap("startButton");
        QTRY_VERIFY(host.find("doneButton"));  // incline push-ups: reps
        QTest::qWait(300);
        QCOMPARE(host.text("elapsed"), QStringLiteral("0:00"));
        // Fifteen sets with their rests; "Done" and "Skip rest" as a user taps them.
        for (int set = 0; set < 15; ++set) {
            now = now.addSecs(40);
            if (set == 0)
                QTRY_COMPARE(host.text("elapsed"), QStringLiteral("0:40"));
            tap("doneButton");
            if (set == 14)
                break;
            QTRY_VERIFY(host.find("skipRestButton"));
            tap("skipRestButton");
            QTRY_VERIFY(host.find("doneButton"));
        }
        QTRY_VERIFY(host.find("saveButton"));
        QCOMPARE(host.text("doneText"), QString::fromUtf8("Starter Full Body A · 10 min"));
        tap("saveButton");
        QTRY_VERIFY(!host.find("saveButton"));
        QCOMPARE(store->data().logs.size(), 1);
        QCOMPARE(store->data().logs.first().seconds, 600);
        QTRY_COMPARE(host.text("weekCount"), QStringLiteral("1"));
        QCOMPARE(host.text("historyLabel"), QString::fromUtf8("Recent workouts · 10 min total"));
        QCOMPARE(host.text("nextName"), QStringLiteral("Starter Full Body B"));
    }
};

QTEST_MAIN(TestGymScreens)
#include "tst_gymscreens.moc"
