// The gym screens on a real store: the tab's texts and level picker, and a workout played to
// its end and logged once.
#include "gym/GymStore.h"
#include "nutrition/TrackerStore.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "problems/StoreFixture.h"
#include "support/QmlTestHost.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Brimlow_PlatformPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_NutritionPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_GymPlugin)

using namespace gym;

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
    void tap(const QString &name) {
        QQuickItem *item = host.find(name);
        QVERIFY2(item, qPrintable(name));
        host.tap(item);
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        now = QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime);
        platform::Clock::setForTesting([this] { return now; });
        platform::IdleTimer::setEngineForTesting(std::make_shared<platform::RecordingIdleTimer>());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() {
        host.finish();
        store.reset();
        tracker.reset();
        platform::IdleTimer::setEngineForTesting(nullptr);
        fx.tearDown();
    }

    void tabTextsAndLevels() {
        QVERIFY(showTab());
        QCOMPARE(host.text("stepsText"), QStringLiteral("Not available"));
        QCOMPARE(host.find("stepsBar")->width(), 8.0);
        QVERIFY(!host.find("stepsMessage"));
        QCOMPARE(host.text("historyLabel"), QString::fromUtf8("Recent workouts · 0 min total"));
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

    void playThroughAndLog() {
        QVERIFY(showTab());
        tap("startNext");
        QTRY_VERIFY(host.find("startButton"));
        tap("startButton");
        QTRY_VERIFY(host.find("doneButton"));  // incline push-ups: reps
        // Fifteen sets with their rests; "Done" and "Skip rest" as a user taps them.
        for (int set = 0; set < 15; ++set) {
            now = now.addSecs(40);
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
