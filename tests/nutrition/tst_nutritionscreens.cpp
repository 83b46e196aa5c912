// The nutrition screens on a real food log and real settings, driven by taps on named items:
// the hub card, the calculator, the tracker and the custom food sheet. Any QML warning fails.
#include "nutrition/NutritionModels.h"
#include "nutrition/NutritionPlan.h"
#include "nutrition/TrackerStore.h"
#include "platform/Haptics.h"
#include "platform/Settings.h"
#include "problems/StoreFixture.h"
#include "support/QmlTestHost.h"

#include <QQmlProperty>
#include <QtQml/QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Brimlow_NutritionPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_PlatformPlugin)

using namespace nutrition;

namespace {
const QString user = QStringLiteral("cloud/nutri");

platform::SettingsStore &settings() { return platform::SettingsStore::standard(); }

void setPlanInputs(const QString &weight = QStringLiteral("70"), const QString &cm = QStringLiteral("175")) {
    settings().setValue(calcKeys::weight, weight);
    settings().setValue(calcKeys::heightCm, cm);
}
}  // namespace

class TestNutritionScreens : public QObject {
    Q_OBJECT
    StoreFixture fx;
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Nutrition/")};
    std::unique_ptr<TrackerStore> store;
    std::shared_ptr<platform::RecordingHaptics> haptics;

    QQuickItem *must(const QString &name) {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY2((item = host.find(name)), qPrintable(name)); }();
        return item;
    }
    // Taps a kit button and waits out its 0.4 s.
    void press(const QString &name) {
        QQuickItem *item = must(name);
        QVERIFY(item);
        host.tap(item);
        QTest::qWait(450);
    }
    void type(const QString &field, const QString &text) {
        QQuickItem *item = must(field);
        QVERIFY(item);
        item->forceActiveFocus();
        QTest::keyClick(host.window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(host.window.get(), Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::keyClick(host.window.get(), c.toLatin1());
    }
    FoodEntry food(const QString &name, double kcal, double protein) {
        FoodEntry e;
        e.id = QUuid::createUuid();
        e.name = name;
        e.kcal = kcal;
        e.protein = protein;
        e.carbs = kcal / 8;
        e.fat = kcal / 30;
        e.time = platform::Timestamp::now();
        return e;
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        platform::SettingsStore::resetSharedForTesting();
        QFile::remove(settings().filePath());
        platform::SettingsStore::resetSharedForTesting();
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngineForTesting(haptics);
        store = std::make_unique<TrackerStore>(user);
    }
    void cleanup() {
        host.finish();
        store.reset();
        platform::Haptics::setEngineForTesting(nullptr);
        fx.tearDown();
    }

    void hubCardEmptyThenFilled() {
        QQuickItem *card = host.show(QStringLiteral("NutritionHubCard.qml"), {{"tracker", QVariant::fromValue<QObject *>(store.get())}});
        QVERIFY(card);
        QSignalSpy calc(card, SIGNAL(openCalculator()));
        QSignalSpy tracker(card, SIGNAL(openTracker()));
        QVERIFY(must(QStringLiteral("hubEmpty")));
        QVERIFY(!host.find(QStringLiteral("hubGoal")));
        press(QStringLiteral("hubSetUp"));
        QCOMPARE(calc.count(), 1);

        // The calculator stores inputs elsewhere: the card follows without being reopened.
        setPlanInputs();
        QVERIFY(must(QStringLiteral("hubFilled")));
        QCOMPARE(host.find(QStringLiteral("hubGoal"))->property("text").toString(), QStringLiteral("Build muscle"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("hubProtein")), "value").toString(), QStringLiteral("0/126g"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("hubKcal")), "label").toString(),
                 QStringLiteral("of 2930 kcal"));

        store->add(food(QStringLiteral("Lunch"), 600.4, 52.5));
        store->addWater(1250);
        QTRY_COMPARE(QQmlProperty::read(must(QStringLiteral("hubProtein")), "value").toString(), QStringLiteral("53/126g"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("hubKcal")), "value").toString(), QStringLiteral("600"));
        QQuickItem *water = must(QStringLiteral("hubWater"));
        QCOMPARE(QQmlProperty::read(water, "value").toDouble(), 12.5);
        QVERIFY(qAbs(QQmlProperty::read(water, "target").toDouble() - 24.5) < 1e-9);

        press(QStringLiteral("hubLogFood"));
        press(QStringLiteral("hubCalculator"));
        QCOMPARE(tracker.count(), 1);
        QCOMPARE(calc.count(), 2);

        settings().setValue(calcKeys::goal, QStringLiteral("lose"));
        QTRY_COMPARE(host.find(QStringLiteral("hubGoal"))->property("text").toString(), QStringLiteral("Lose fat"));
        settings().setValue(calcKeys::weight, QStringLiteral("20"));
        QVERIFY(must(QStringLiteral("hubEmpty")));
    }
};

QTEST_MAIN(TestNutritionScreens)
#include "tst_nutritionscreens.moc"
