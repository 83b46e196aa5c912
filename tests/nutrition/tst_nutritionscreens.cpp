// The nutrition screens on a real food log and real settings, driven by taps on named items:
// the hub card, the calculator, the tracker and the custom food sheet. Any QML warning fails.
#include "nutrition/NutritionModels.h"
#include "nutrition/NutritionRules.h"
#include "nutrition/NutritionPlan.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "platform/settings/Settings.h"
#include "problems/StoreFixture.h"
#include "support/QmlTestHost.h"
#include "support/SettingsReset.h"

#include <QQmlComponent>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QtTest>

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
        [&] { QTRY_VERIFY2((item = findOrScroll(name)), qPrintable(name)); }();
        return item;
    }
    // The tracker makes its rows as they come into view: while `name` is not on show, each
    // call moves its page down half a screen, round to the top again after the end.
    QQuickItem *findOrScroll(const QString &name) {
        if (QQuickItem *item = host.find(name))
            return item;
        QQuickItem *page = host.find(QStringLiteral("trackerScroll"));
        if (!page)
            return nullptr;
        const double y = page->property("contentY").toDouble();
        const double end = page->property("contentHeight").toDouble() - page->height();
        page->setProperty("contentY", y >= end ? 0.0 : std::min(end, y + page->height() / 2));
        QmlTestHost::settle(host.window.get());
        return host.find(name);
    }
    // The text of `name`, scrolled into view on the tracker's page.
    QString text(const QString &name) {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = findOrScroll(name)) != nullptr; }, 5000);  // none: said below
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // Taps a kit button and waits until its action has run.
    void press(const QString &name) {
        QQuickItem *item = must(name);
        QVERIFY(item);
        host.reveal(item);
        QVERIFY2(host.press(item), qPrintable(name));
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
        // A tracker that offers the scan sheet readies Qt Multimedia for it, without asking the
        // sound server (there is none in tests: a question would warn).
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        testsupport::emptySettings(settings());
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
        store = std::make_unique<TrackerStore>(user);
    }
    void cleanup() {
        host.finish();
        store.reset();
        platform::Haptics::setEngine(nullptr);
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

    void calculatorStoresEveryEditAndShowsThePlan() {
        QVERIFY(host.show(QStringLiteral("NutritionCalculatorView.qml"), {}));
        QVERIFY(must(QStringLiteral("calcAsk")));
        QVERIFY(!host.find(QStringLiteral("doneBar")));

        type(QStringLiteral("weightField"), QStringLiteral("70"));
        QVERIFY(must(QStringLiteral("doneBar")));
        type(QStringLiteral("cmField"), QStringLiteral("175"));
        QCOMPARE(settings().value(calcKeys::weight), QVariant(QStringLiteral("70")));
        QCOMPARE(text(QStringLiteral("calcProtein")), QStringLiteral("126 g"));
        QCOMPARE(text(QStringLiteral("calcPerMeal")), QStringLiteral("≈ 32 g per meal × 4"));
        QCOMPARE(text(QStringLiteral("calcRange")), QStringLiteral("Range: 112–154 g (1.6–2.2 g per kg)"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("calcKcal")), "value").toString(), QStringLiteral("2930"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("calcCarbs")), "value").toString(), QStringLiteral("423 g"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("calcFat")), "value").toString(), QStringLiteral("81 g"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("calcWater")), "text").toString(), QStringLiteral("2.5 L water"));
        QCOMPARE(QQmlProperty::read(must(QStringLiteral("calcFiber")), "text").toString(), QStringLiteral("41 g fiber"));
        QCOMPARE(text(QStringLiteral("calcBurn")),
                 QStringLiteral("You burn ~1719 kcal at rest and ~2664 kcal on a normal day."));
        press(QStringLiteral("doneButton"));
        QTRY_VERIFY(!host.find(QStringLiteral("doneBar")));

        // A comma reads as the point; a letter never enters. The cm field takes whole numbers.
        type(QStringLiteral("cmField"), QStringLiteral("17.5"));
        QCOMPARE(must(QStringLiteral("cmField"))->property("text").toString(), QStringLiteral("175"));
        type(QStringLiteral("weightField"), QStringLiteral("7x2,5"));
        QCOMPARE(must(QStringLiteral("weightField"))->property("text").toString(), QStringLiteral("72,5"));
        const auto comma = NutritionPlan::current();
        QVERIFY(comma);
        QCOMPARE(comma->kcal, NutritionPlan::make(NutritionUnits::metric, NutritionSex::male, NutritionGoal::gain,
                                                  NutritionActivity::moderate, 16, QStringLiteral("72.5"),
                                                  QStringLiteral("175"), 5, 9)->kcal);
        type(QStringLiteral("weightField"), QStringLiteral("70"));

        // Imperial: the same 70 now means pounds; the steppers store whole numbers.
        press(QStringLiteral("units1"));
        QCOMPARE(settings().value(calcKeys::units), QVariant(QStringLiteral("imperial")));
        QVERIFY(text(QStringLiteral("calcRange")).endsWith(QStringLiteral(" · 0.7–1 g per lb)")));
        QVERIFY(!host.find(QStringLiteral("cmField")));
        for (int i = 0; i < 3; ++i)
            host.tap(must(QStringLiteral("feetMinus")));
        QTRY_COMPARE(settings().value(calcKeys::heightFt), QVariant(qint64(3)));
        host.tap(must(QStringLiteral("feetMinus")));  // stops at 3
        for (int i = 0; i < 9; ++i)
            host.tap(must(QStringLiteral("inchesMinus")));
        QTRY_COMPARE(settings().value(calcKeys::heightIn), QVariant(qint64(0)));
        QVERIFY(must(QStringLiteral("calcAsk")));  // 36 in
        host.tap(must(QStringLiteral("inchesPlus")));
        QVERIFY(must(QStringLiteral("calcProtein")));  // 37 in

        // Under 18 and losing fat: the note; at 18 it goes.
        press(QStringLiteral("goal0"));
        QTRY_COMPARE(settings().value(calcKeys::goal), QVariant(QStringLiteral("lose")));
        host.tap(must(QStringLiteral("agePlus")));
        QVERIFY(must(QStringLiteral("calcTeenNote")));
        host.tap(must(QStringLiteral("agePlus")));
        QTRY_VERIFY(!host.find(QStringLiteral("calcTeenNote")));
        QCOMPARE(settings().value(calcKeys::age), QVariant(qint64(18)));

        press(QStringLiteral("activity4"));
        QCOMPARE(settings().value(calcKeys::activity), QVariant(QStringLiteral("athlete")));
        QVERIFY(haptics->played.count(QStringLiteral("light")) >= 3);
    }

    void calculatorSurvivesStoredValuesOfAnyTypeAndSize() {
        settings().setValue(calcKeys::units, 3.5);
        settings().setValue(calcKeys::age, std::numeric_limits<qint64>::max());
        settings().setValue(calcKeys::heightFt, QStringLiteral("six"));
        settings().setValue(calcKeys::weight, QStringLiteral("1e300"));
        settings().setValue(calcKeys::heightCm, QStringLiteral("<b>175</b>"));
        QVERIFY(host.show(QStringLiteral("NutritionCalculatorView.qml"), {}));
        QVERIFY(must(QStringLiteral("calcAsk")));
        QCOMPARE(must(QStringLiteral("cmField"))->property("text").toString(), QStringLiteral("<b>175</b>"));
        settings().setValue(calcKeys::heightCm, QStringLiteral("175"));
        settings().setValue(calcKeys::age, qint64(30));
        // A huge but finite plan prints all its digits.
        QTRY_VERIFY(text(QStringLiteral("calcProtein")).size() > 300);
        host.tap(must(QStringLiteral("ageMinus")));
        QTRY_COMPARE(settings().value(calcKeys::age), QVariant(qint64(29)));
    }

    QQuickItem *showTracker(const QVariantMap &extra = {}) {
        QVariantMap props{{"tracker", QVariant::fromValue<QObject *>(store.get())}};
        props.insert(extra);
        return host.show(QStringLiteral("TrackerView.qml"), props);
    }
    // A scan sheet maker as the shell hands one in: a sheet that shows the mode it was made for.
    std::unique_ptr<QQmlComponent> fakeScanSheet() {
        auto maker = std::make_unique<QQmlComponent>(host.engine());
        maker->setData("import QtQuick\nimport Brimlow.Kit\nimport Brimlow.Nutrition\nSheet { objectName: 'fakeScanSheet';"
                       " property string mode; property TrackerStore tracker;"
                       " Text { objectName: 'fakeScan'; text: parent.parent ? 'scan ' + mode : '' } }",
                       QUrl(QStringLiteral("qrc:/fake/FakeScan.qml")));
        if (!maker->isReady())
            qWarning() << maker->errorString();
        return maker;
    }
    // Names of the quick-add rows on show, top to bottom.
    QStringList foodRows() {
        QStringList names;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (!child->isVisible())
                    continue;
                if (child->objectName().startsWith(QStringLiteral("food:")))
                    names.append(child->objectName().mid(5));
                walk(child);
            }
        };
        walk(host.window->contentItem());
        return names;
    }

    void trackerWithoutPlan() {
        store->add(food(QStringLiteral("Toast"), 249.5, 10.5));
        QQuickItem *screen = showTracker();
        QVERIFY(screen);
        QCOMPARE(text(QStringLiteral("summaryText")), QStringLiteral("Today: 250 kcal · 11 g protein"));
        QSignalSpy calc(screen, SIGNAL(calculatorRequested()));
        press(QStringLiteral("summarySetUp"));
        QCOMPARE(calc.count(), 1);
        // The best day of the week is the full bar; empty days are 4-point stubs.
        QCOMPARE(must(QStringLiteral("weekBar6"))->height(), 90.0);
        QCOMPARE(must(QStringLiteral("weekBar0"))->height(), 4.0);
    }

    void trackerQuickAddWaterSearchAndDelete() {
        setPlanInputs();
        QVERIFY(showTracker());
        QCOMPARE(text(QStringLiteral("proteinStatus")), QStringLiteral("126 g protein to go today."));
        QCOMPARE(text(QStringLiteral("logTitle")), QStringLiteral("Today · 0 items"));
        QVERIFY(must(QStringLiteral("logEmpty")));

        press(QStringLiteral("food:Eggs"));
        QCOMPARE(store->today().entries.size(), 1);
        const FoodEntry eggs = store->today().entries.first();
        QCOMPARE(eggs.name, QStringLiteral("Eggs"));
        QCOMPARE(eggs.kcal, 143.0);
        QCOMPARE(eggs.fat, 10.0);
        QCOMPARE(text(QStringLiteral("lastAdded")), QStringLiteral("Added Eggs"));
        QCOMPARE(text(QStringLiteral("logTitle")), QStringLiteral("Today · 1 item"));
        QVERIFY(haptics->played.contains(QStringLiteral("success")));
        press(QStringLiteral("food:Tuna"));
        QCOMPARE(text(QStringLiteral("lastAdded")), QStringLiteral("Added Tuna"));
        QCOMPARE(text(QStringLiteral("logTitle")), QStringLiteral("Today · 2 items"));

        // Water: 100 ml less 250 is 0.
        store->addWater(100);
        QTRY_COMPARE(text(QStringLiteral("waterTitle")), QStringLiteral("Water · 0.10 L"));
        press(QStringLiteral("waterLess"));
        QCOMPARE(store->today().waterMl, 0);
        QCOMPARE(text(QStringLiteral("waterTitle")), QStringLiteral("Water · 0.00 L"));
        press(QStringLiteral("waterMost"));
        QCOMPARE(store->today().waterMl, 500);

        // Search: trimmed, any case, names only; pattern characters are plain text. A search
        // that keeps no food says so.
        const QList<std::tuple<QString, QStringList, QString>> searches = {
            {QStringLiteral("  CHI\t"), {QStringLiteral("Chicken breast"), QStringLiteral("Chips")}, QString()},
            {QStringLiteral("150 g"), {}, QStringLiteral("No food matches “150 g”.")},
            {QStringLiteral("(g"), {QStringLiteral("Cheese (Gouda)")}, QString()},
            {QStringLiteral(".*"), {}, QStringLiteral("No food matches “.*”.")},
        };
        for (const auto &[text, expected, noMatch] : searches) {
            type(QStringLiteral("foodSearch"), text == QStringLiteral("  CHI\t") ? QStringLiteral("  CHI ") : text);
            QTRY_COMPARE(foodRows(), expected);
            if (noMatch.isEmpty())
                QVERIFY(!host.find(QStringLiteral("noFoodMatch")));
            else
                QCOMPARE(this->text(QStringLiteral("noFoodMatch")), noMatch);
        }

        // Delete goes by id: removing the eggs leaves the tuna, whatever its row.
        press(QStringLiteral("delete:") + eggs.id.toString(QUuid::WithoutBraces));
        QCOMPARE(store->today().entries.size(), 1);
        QCOMPARE(store->today().entries.first().name, QStringLiteral("Tuna"));
        QTRY_VERIFY(!host.find(QStringLiteral("entry:") + eggs.id.toString(QUuid::WithoutBraces)));  // at the view's next layout
    }

    // The tracker makes only the rows near its view, yet whatever lies in the view, in part or
    // whole, is drawn, at every scroll position down the page and back.
    void trackerDrawsAllThatIsInView() {
        setPlanInputs();
        for (int i = 0; i < 12; ++i)
            store->add(food(QStringLiteral("Row %1").arg(i), 100, 5));
        QVERIFY(showTracker());
        auto *flick = must(QStringLiteral("trackerScroll"));
        const auto drawn = [](QQuickItem *item) {
            qreal opacity = 1;
            for (QQuickItem *i = item; i; i = i->parentItem())
                opacity *= i->isVisible() ? i->opacity() : 0;
            return opacity > 0;
        };
        QStringList stops{QStringLiteral("top")};
        bool atEnd = false;
        int mostRows = 0;
        // Down a screen at a time (the page's length is known only once it is all made), then up.
        for (int down = 0; down < 60 && !atEnd; ++down) {
            const double end = flick->property("contentHeight").toDouble() - flick->height();
            const double y = std::min(flick->property("contentY").toDouble() + 97, end);
            atEnd = y >= end;
            flick->setProperty("contentY", y);
            QmlTestHost::settle(host.window.get());
            stops.append(QString::number(y));
        }
        QVERIFY(atEnd);
        QVERIFY(stops.size() > 10);
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &stop : std::as_const(stops)) {
                flick->setProperty("contentY", stop == QStringLiteral("top") ? 0.0 : stop.toDouble());
                QmlTestHost::settle(host.window.get());
                const QRectF view(0, 0, flick->width(), flick->height());
                int inView = 0, rows = 0;
                std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                    for (QQuickItem *child : item->childItems()) {
                        const QString name = child->objectName();
                        if (name.startsWith(QStringLiteral("food:")) || name.startsWith(QStringLiteral("entry:"))
                            || name.startsWith(QStringLiteral("weekBar"))) {
                            const QRectF at = child->mapRectToItem(flick, QRectF(0, 0, child->width(), child->height()));
                            rows += name.startsWith(QStringLiteral("weekBar")) ? 0 : 1;
                            if (at.intersects(view)) {
                                ++inView;
                                QVERIFY2(drawn(child), qPrintable(QStringLiteral("%1 at %2").arg(name, stop)));
                            }
                        }
                        walk(child);
                    }
                };
                walk(flick);
                QVERIFY2(inView > 0 || stop == QStringLiteral("top"), qPrintable(stop));
                mostRows = std::max(mostRows, rows);
            }
            std::reverse(stops.begin(), stops.end());
        }
        // 26 foods and 12 entries: never all made at once.
        QVERIFY2(mostRows < 30, qPrintable(QString::number(mostRows)));
    }

    // A quick add moves nothing under the finger: taps through the window at one point, the
    // first of them bringing the "Added" line in, each add the food that was under it.
    void quickAddLeavesTheRowsInPlace() {
        QVERIFY(showTracker());
        QQuickItem *eggs = must(QStringLiteral("food:Eggs"));
        host.reveal(eggs);
        QmlTestHost::settle(host.window.get());
        const QPoint at = QmlTestHost::centre(eggs);
        const QQuickItem *line = must(QStringLiteral("lastAdded"));
        QCOMPARE(line->opacity(), 0.0);
        for (int tap = 1; tap <= 3; ++tap) {
            QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at);
            QTRY_COMPARE(store->today().entries.size(), tap);
            QTRY_COMPARE(line->opacity(), 1.0);  // the line has faded in
            QmlTestHost::settle(host.window.get());
            QCOMPARE(QmlTestHost::centre(must(QStringLiteral("food:Eggs"))), at);
        }
        for (const FoodEntry &e : store->today().entries)
            QCOMPARE(e.name, QStringLiteral("Eggs"));
        QCOMPARE(line->opacity(), 1.0);
        QCOMPARE(text(QStringLiteral("lastAdded")), QStringLiteral("Added Eggs"));
    }

    // A long name in today's log is shown whole, on as many lines as it needs.
    void longNamesInTheLogWrap() {
        const QString name = QStringLiteral("Grandma's extra large lasagna with cheese, spinach and a second layer of sauce");
        store->add(food(name, 640, 31));
        QVERIFY(showTracker());
        QQuickItem *text = must(QStringLiteral("entryName"));
        host.reveal(text);
        QmlTestHost::settle(host.window.get());
        QCOMPARE(text->property("text").toString(), name);
        QVERIFY(!text->property("truncated").toBool());
        QVERIFY(text->property("lineCount").toInt() >= 2);
        QVERIFY(text->height() >= text->implicitHeight());
        // The card grows with it: the detail line sits below the name's last line.
        const QQuickItem *detail = must(QStringLiteral("entryDetail"));
        QVERIFY(detail->mapToItem(text, QPointF(0, 0)).y() >= text->implicitHeight());
    }

    // One tap deletes one entry: a quick double tap on a trash button, and a tap that lands
    // on the row that slid under the pointer while the list still moves, delete nothing more.
    // Real clicks through the window at one fixed point (the top row's trash button).
    void oneTapDeletesOneEntry() {
        // Enough rows that the page does not end near them: a removal there would pull the
        // whole page down instead.
        const QStringList names{QStringLiteral("Pear"), QStringLiteral("Apple"), QStringLiteral("Soup"), QStringLiteral("Kiwi"),
                                QStringLiteral("Rice"), QStringLiteral("Tuna"), QStringLiteral("Eggs"), QStringLiteral("Oats")};
        for (int i = 0; i < names.size(); ++i) {
            FoodEntry e = food(names[i], 200, 10);
            e.time.seconds -= names.size() - i;  // the log shows the newest on top: Oats
            store->add(e);
        }
        QVERIFY(showTracker());
        auto *gate = host.window->findChild<QObject *>(QStringLiteral("logGate"));
        QVERIFY(gate);
        const auto trash = [&](const QString &name) {
            for (const FoodEntry &e : store->today().entries) {
                if (e.name == name)
                    return must(QStringLiteral("delete:") + e.id.toString(QUuid::WithoutBraces));
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        const auto logged = [&] {
            QStringList left;
            for (const FoodEntry &e : store->today().entries)
                left << e.name;
            return left;
        };
        QQuickItem *top = trash(QStringLiteral("Oats"));
        host.reveal(top);
        QTRY_VERIFY(gate->property("open").toBool());
        QmlTestHost::settle(host.window.get());
        const auto centre = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        const QPoint at = centre(top);

        gate->setProperty("settleMs", 60000);  // the list counts as moving for a minute
        QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at, 60);
        QTRY_COMPARE(logged().size(), 7);
        QVERIFY(!logged().contains(QStringLiteral("Oats")));
        // The eggs' trash button slid under the pointer; a tap on it deletes nothing yet.
        QmlTestHost::settle(host.window.get());
        QQuickItem *eggs = trash(QStringLiteral("Eggs"));
        QCOMPARE(centre(eggs), at);
        const QObject *eggsGate = QmlTestHost::gateOf(eggs);
        QVERIFY(eggsGate);
        const int taps = eggsGate->property("taps").toInt();
        QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at);
        // The button's action runs only through its gate, which took no tap.
        QCOMPARE(eggsGate->property("taps").toInt(), taps);
        QVERIFY(!eggsGate->property("waiting").toBool());
        QCOMPARE(logged().size(), 7);

        // Once the list stands still, a tap deletes the row under it.
        gate->setProperty("settleMs", 0);  // restarts the wait at its new, zero length
        QTRY_VERIFY(gate->property("open").toBool());
        QmlTestHost::settle(host.window.get());
        QTest::mouseClick(host.window.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(logged().size(), 6);
        QVERIFY(!logged().contains(QStringLiteral("Eggs")));
    }

    // Quitting with a sheet open tears the screen down under it: nothing may be printed.
    void quitWithTheScanSheetOpenPrintsNothing() {
        const auto maker = fakeScanSheet();
        QQuickItem *screen = showTracker({{"scanSheet", QVariant::fromValue(maker.get())}});
        QVERIFY(screen);
        press(QStringLiteral("scanLabel"));
        QVERIFY(host.waitOpened(QStringLiteral("fakeScanSheet")));
        delete screen;
        host.window.reset();
        QCoreApplication::processEvents();
        QCOMPARE(QmlTestHost::warnings, QStringList());
    }

    void customSheetAddsOnceAndCancelLogsNothing() {
        QVERIFY(showTracker());
        press(QStringLiteral("customButton"));
        QVERIFY(host.waitOpened(QStringLiteral("customFoodSheet")));
        QVERIFY(!must(QStringLiteral("customAdd"))->isEnabled());
        type(QStringLiteral("customName"), QStringLiteral("<b>Soup</b>"));
        // The number fields take what the number pad types: letters, signs and a second
        // separator are refused as they are typed.
        type(QStringLiteral("customKcal"), QStringLiteral(","));
        QVERIFY(!must(QStringLiteral("customAdd"))->isEnabled());
        type(QStringLiteral("customProtein"), QStringLiteral("-1x0"));
        QCOMPARE(must(QStringLiteral("customProtein"))->property("text").toString(), QStringLiteral("10"));
        type(QStringLiteral("customKcal"), QStringLiteral("12,5.5"));
        QCOMPARE(must(QStringLiteral("customKcal"))->property("text").toString(), QStringLiteral("12,55"));
        type(QStringLiteral("customKcal"), QStringLiteral("12,5"));
        QTRY_VERIFY(must(QStringLiteral("customAdd"))->isEnabled());
        type(QStringLiteral("customCarbs"), QStringLiteral("abc"));
        QCOMPARE(must(QStringLiteral("customCarbs"))->property("text").toString(), QString());
        QQuickItem *add = must(QStringLiteral("customAdd"));
        host.reveal(add);
        QObject *gate = QmlTestHost::gateOf(add);
        QVERIFY(gate);
        QSignalSpy acted(gate, SIGNAL(triggered()));
        host.tap(add);
        host.tap(add);  // a second tap while the first acts adds nothing more
        QCOMPARE(gate->property("taps").toInt(), 1);
        QVERIFY(acted.wait());
        QTRY_VERIFY(!host.find(QStringLiteral("customName")));
        QCOMPARE(store->today().entries.size(), 1);
        const FoodEntry e = store->today().entries.first();
        QCOMPARE(e.name, QStringLiteral("<b>Soup</b>"));
        QCOMPARE(e.kcal, 12.5);
        QCOMPARE(e.protein, 10.0);
        QCOMPARE(e.carbs, 0.0);
        QCOMPARE(text(QStringLiteral("entryName")), QStringLiteral("<b>Soup</b>"));
        QCOMPARE(must(QStringLiteral("entryName"))->property("textFormat").toInt(), int(Qt::PlainText));

        press(QStringLiteral("customButton"));
        QVERIFY(host.waitOpened(QStringLiteral("customFoodSheet")));
        QCOMPARE(must(QStringLiteral("customKcal"))->property("text").toString(), QString());
        type(QStringLiteral("customKcal"), QStringLiteral("300"));
        press(QStringLiteral("customCancel"));
        QTRY_VERIFY(!host.find(QStringLiteral("customName")));
        QCOMPARE(store->today().entries.size(), 1);
    }

    // The log's detail text follows the time zone, and the entry under an id when it is another.
    void logDetailsFollowTheTimeZone() {
        const QByteArray zone = qgetenv("TZ");
        FoodLogListModel log;
        const auto detail = [&log] { return log.data(log.index(0), DetailRole).toString(); };
        FoodEntry e = food(QStringLiteral("Soup"), 120, 8);
        e.time = platform::Timestamp::fromDateTime(QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC));
        qputenv("TZ", "UTC");
        log.setEntries({e});
        const QString atNoon = detail();
        QCOMPARE(atNoon, entryDetail(e));
        qputenv("TZ", "Asia/Tokyo");
        log.setEntries({e});
        QCOMPARE(detail(), entryDetail(e));
        QVERIFY(detail() != atNoon);
        e.kcal = 300;
        log.setEntries({e});
        QCOMPARE(detail(), entryDetail(e));
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    }

    void customModelAddRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<double>("storedKcal");
        QTest::newRow("empty") << "" << "" << "" << false << "" << 0.0;
        QTest::newRow("energy only") << "" << "250" << "" << true << "Food" << 250.0;
        QTest::newRow("both zero") << "x" << "0" << "0" << false << "" << 0.0;
        QTest::newRow("protein only") << "x" << "" << "20" << true << "x" << 0.0;
        QTest::newRow("grouped energy") << "x" << "1.234,5" << "5" << true << "x" << 0.0;
        QTest::newRow("leading blank") << "x" << " 250" << "" << false << "" << 0.0;
        QTest::newRow("infinity") << "x" << "inf" << "" << false << "" << 0.0;
        QTest::newRow("overflow") << "x" << "1e999" << "" << false << "" << 0.0;
        QTest::newRow("blank name") << " \t " << "5" << "" << true << "Food" << 5.0;
        QTest::newRow("name keeps its blanks") << " soup " << "5" << "" << true << " soup " << 5.0;
    }
    void customModelAddRule() {
        QFETCH(QString, name);
        QFETCH(QString, kcal);
        QFETCH(QString, protein);
        QFETCH(bool, enabled);
        CustomFoodModel m;
        m.setTracker(store.get());
        m.setProperty("name", name);
        m.setProperty("kcal", kcal);
        m.setProperty("protein", protein);
        QCOMPARE(m.canAdd(), enabled);
        QCOMPARE(m.add(), enabled);
        QCOMPARE(m.add(), false);  // once per opening
        QCOMPARE(store->today().entries.size(), enabled ? 1 : 0);
        if (enabled) {
            QTEST(store->today().entries.first().name, "storedName");
            QTEST(store->today().entries.first().kcal, "storedKcal");
        }
    }

    void scanButtonsUseTheHandedInSheet() {
        // Without a sheet maker (as in the previews) a scan button opens nothing.
        QQuickItem *screen = showTracker();
        QVERIFY(screen);
        QMetaObject::invokeMethod(screen, "openScan", Q_ARG(QVariant, QStringLiteral("label")));
        QCOMPARE(screen->property("scanMode").toString(), QString());
        host.finish();

        const auto maker = fakeScanSheet();
        screen = showTracker({{"scanSheet", QVariant::fromValue(maker.get())}});
        QVERIFY(screen);
        press(QStringLiteral("scanFood"));
        QTRY_COMPARE(screen->property("scanMode").toString(), QStringLiteral("food"));
        QCOMPARE(text(QStringLiteral("fakeScan")), QStringLiteral("scan food"));
        // Closing the sheet frees the buttons for the next scan.
        QVERIFY(host.waitOpened(QStringLiteral("fakeScanSheet")));
        QObject *sheet = host.window->findChild<QObject *>(QStringLiteral("fakeScanSheet"));
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_COMPARE(screen->property("scanMode").toString(), QString());
        press(QStringLiteral("scanLabel"));
        QTRY_COMPARE(screen->property("scanMode").toString(), QStringLiteral("label"));
    }
};

QTEST_MAIN(TestNutritionScreens)
#include "tst_nutritionscreens.moc"
