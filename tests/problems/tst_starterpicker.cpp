// The starter picker: selection texts, adoption in catalogue order, skip, and the screen.
#include "QmlHost.h"
#include "RollFixture.h"
#include "problems/StarterCatalogue.h"
#include "problems/StarterPickerModel.h"

#include <QSignalSpy>
#include <functional>

using namespace problems;

namespace {
// The stores in this class all open under this id, so a second store can read back what the first
// one saved.
const QString user = QStringLiteral("local-5A1B3C2A-0000-4000-8000-000000000044");

// Takes the text from the catalogue by position, so rewording an entry does not break the cases.
// The index must exist, as nothing checks it here.
QString keyOf(StarterCategory c, int entry) {
    return StarterPickerModel::key(StarterCatalogue::rawValue(c), StarterCatalogue::entries(c)[entry].text);
}

// Returns the first section of that name, or null. The pointer leads into the store's own list, so
// it should not be kept across a change to the store.
const ProblemSection *sectionNamed(const ProblemStore &store, const QString &name) {
    for (const ProblemSection &s : store.data().sections)
        if (s.name == name)
            return &s;
    return nullptr;
}
}  // namespace

class TestStarterPicker : public QObject {
    Q_OBJECT
    RollWorld world;
    QmlHost host;

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    // The cases save under the same user id, and screenTaps expects a single section although
    // adoptingEverythingAndAgain has saved ten. Each case must therefore start from storage
    // without earlier data.
    void init() { world.setUp(); }
    void cleanup() {
        // Taken down in the reverse order of setting up: the screen first, then the world it was
        // shown in.
        host.finish();
        world.tearDown();
    }

    void selectionTexts() {
        // The selection works without a store; only saving and skipping are tested with one.
        StarterPickerModel m;
        QCOMPARE(m.categories()->count(), 10);
        QCOMPARE(m.addText(), QStringLiteral("Pick at least one"));
        const QString math = StarterPickerModel::key(QStringLiteral("school"), QStringLiteral("I'm behind in math"));
        QCOMPARE(math, QStringLiteral("school|I'm behind in math"));
        m.toggle(math);
        QCOMPARE(m.countIn(QStringLiteral("school")), 1);
        QCOMPARE(m.addText(), QStringLiteral("Add 1 problem"));
        m.toggle(keyOf(StarterCategory::Sleep, 0));
        QCOMPARE(m.countIn(QStringLiteral("school")), 1);
        QCOMPARE(m.countIn(QStringLiteral("sleep")), 1);
        QCOMPARE(m.addText(), QStringLiteral("Add 2 problems"));
        // A second toggle of the same key takes the pick back.
        m.toggle(math);
        QCOMPARE(m.countIn(QStringLiteral("school")), 0);
        QCOMPARE(m.total(), 1);
        // A key that is not in the catalogue is ignored and must not count towards the total.
        m.toggle(QStringLiteral("school|not in the catalogue"));
        QCOMPARE(m.total(), 1);
        // Four toggles but three taps felt: math on, sleep on and math off each play "light",
        // while the unknown key plays nothing.
        QCOMPARE(world.haptics->played, QStringList(3, QStringLiteral("light")));
    }

    void adoptsInCatalogueOrder() {
        ProblemStore store(user);
        StarterPickerModel m;
        m.setStore(&store);
        QSignalSpy finished(&m, &StarterPickerModel::finished);
        QVERIFY(!m.save());  // nothing picked: nothing happens
        QVERIFY(!store.onboarded());
        QCOMPARE(finished.count(), 0);

        // Picked out of order on purpose: Sleep before School, and School's entry 7 before its
        // entry 2. The checks below expect School first with entry 2 ahead of 7, so the result
        // follows the catalogue and not the taps.
        m.toggle(keyOf(StarterCategory::Sleep, 4));
        m.toggle(keyOf(StarterCategory::School, 7));
        m.toggle(keyOf(StarterCategory::School, 2));
        QVERIFY(m.save());
        QCOMPARE(finished.count(), 1);
        QVERIFY(store.onboarded());
        QCOMPARE(store.data().sections.size(), 2);
        // The section is named by the category's title, not by the raw value that the keys carry.
        const ProblemSection *school = sectionNamed(store, StarterCatalogue::title(StarterCategory::School));
        QVERIFY(school);
        QCOMPARE(school->colorIndex, StarterCatalogue::colorIndex(StarterCategory::School));
        QCOMPARE(school->problems.size(), 2);
        QCOMPARE(school->problems[0].text, StarterCatalogue::entries(StarterCategory::School)[2].text);
        QCOMPARE(school->problems[1].text, StarterCatalogue::entries(StarterCategory::School)[7].text);
        QCOMPARE(store.data().sections[0].name, StarterCatalogue::title(StarterCategory::School));
        // Only the last entry is compared, because the three toggles have played their own haptics
        // before it.
        QCOMPARE(world.haptics->played.last(), QStringLiteral("success"));
    }

    void adoptingEverythingAndAgain() {
        ProblemStore store(user);
        {
            StarterPickerModel m;
            m.setStore(&store);
            // Uses the keys the model itself hands to the screen, so this also shows that toggle()
            // accepts every row on offer: ten blocks with ten entries make the 100 below.
            for (int i = 0; i < m.categories()->count(); ++i)
                for (const StarterRow &e : m.categories()->at<StarterBlock>(i).entries)
                    m.toggle(e.key);
            QCOMPARE(m.addText(), QStringLiteral("Add 100 problems"));
            m.save();
        }
        QCOMPARE(store.data().sections.size(), 10);
        // Already there: nothing added, but still onboarded and saved.
        StarterPickerModel again;
        again.setStore(&store);
        // Money's first entry is already in the store. Saving it again must leave that section at
        // ten problems, neither doubling the entry nor opening a second Money section.
        again.toggle(keyOf(StarterCategory::Money, 0));
        again.save();
        QCOMPARE(sectionNamed(store, StarterCatalogue::title(StarterCategory::Money))->problems.size(), 10);
        // Opened while the first store still exists, so save() must have written its data by now
        // and not leave that to the store's destruction.
        ProblemStore reread(user);
        QVERIFY(reread.onboarded());
        QCOMPARE(reread.data().sections.size(), 10);
    }

    void skipAddsNothing() {
        ProblemStore store(user);
        StarterPickerModel m;
        m.setStore(&store);
        QSignalSpy finished(&m, &StarterPickerModel::finished);
        // One problem is picked first to show that skip() throws the selection away instead of
        // adopting it.
        m.toggle(keyOf(StarterCategory::Phone, 1));
        // The toggle above has played a haptic. Clearing the list means that anything found in it
        // later comes from skip().
        world.haptics->played.clear();
        m.skip();
        // Skipping ends the picker with the same signal as saving, and marks the user as onboarded
        // too.
        QCOMPARE(finished.count(), 1);
        QVERIFY(store.onboarded());
        QVERIFY(store.data().sections.isEmpty());
        QVERIFY(world.haptics->played.isEmpty());
    }

    // Taps on the screen: a row shows its block's badge and the button's count; adding closes.
    void screenTaps() {
        ProblemStore store(user);
        QQuickItem *view = host.show(QStringLiteral("StarterProblemsView.qml"), {{"store", QVariant::fromValue(&store)}});
        QVERIFY(view);
        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        QQuickItem *add = host.find(QStringLiteral("addButton"));
        QVERIFY(add);
        QVERIFY(!add->isEnabled());
        QCOMPARE(add->property("text").toString(), QStringLiteral("Pick at least one"));
        QQuickItem *school = host.find(QStringLiteral("block-school"));
        QVERIFY(school);
        // The badge does not merely hide: the item is absent until something in the block is
        // picked.
        QVERIFY(!QmlHost::find(school, QStringLiteral("badge")));

        host.tap(QmlHost::find(school, QStringLiteral("row")));
        // The badge is created in response to the tap, so it is awaited before its text is read.
        QTRY_VERIFY(QmlHost::find(school, QStringLiteral("badge")));
        QCOMPARE(QmlHost::find(school, QStringLiteral("badge"))->property("text").toString(), QStringLiteral("1 picked"));
        QCOMPARE(add->property("text").toString(), QStringLiteral("Add 1 problem"));
        QVERIFY(add->isEnabled());

        host.tap(add);
        QTRY_COMPARE(dismissed.count(), 1);
        QVERIFY(store.onboarded());
        QCOMPARE(store.data().sections.size(), 1);
        // The row found under the block is its first one, so the problem adopted must be the
        // catalogue's entry 0.
        QCOMPARE(store.data().sections[0].problems[0].text, StarterCatalogue::entries(StarterCategory::School)[0].text);
    }

    // The rows scroll on under the bottom bar. With rows lying under it, a tap on the greyed
    // add button (click and touch), on the bar's top margin and on its right edge, where the
    // list's scroll bar runs, picks nothing and scrolls nothing. Real pointer events.
    void bottomBarTakesItsTaps() {
        ProblemStore store(user);
        QQuickItem *view = host.show(QStringLiteral("StarterProblemsView.qml"), {{"store", QVariant::fromValue(&store)}});
        QVERIFY(view);
        QQuickWindow *window = host.window.get();
        QQuickItem *flick = host.need("starterScroll");
        QQuickItem *bar = host.need("bottomBar");
        QQuickItem *add = host.need("addButton");
        QVERIFY(!add->isEnabled());
        // Positions are read only after the layout has settled; measured earlier, the points below
        // could miss the button and the bar.
        QmlHost::settle(window);
        const QPoint onButton = QmlHost::centre(add);
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // Points in scene coordinates: one 6 pixels below the bar's top edge, near the left, and
        // one 3 pixels from the window's right edge at half the bar's height.
        const QPoint onMargin(8, int(barRect.top()) + 6);
        const QPoint onEdge(window->width() - 3, int(barRect.center().y()));

        // Scroll until a row lies under the button.
        auto rowUnder = [&](QPoint at) {
            QQuickItem *hit = nullptr;
            // A std::function because the lambda has to call itself. The whole tree below the list
            // is walked and the last match wins; rectangles are compared in scene coordinates,
            // since the rows move as the list scrolls.
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("row")
                    && item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).contains(at))
                    hit = item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(flick);
            return hit;
        };
        // The furthest the list can scroll: the content's height less the part in view. Requiring
        // more than 200 leaves the search at least ten steps of 10 pixels.
        const double most = flick->property("contentHeight").toDouble() - flick->height();
        QVERIFY(most > 200);
        double y = most / 2;
        // The test for a row runs before contentY is set. If a row lies there from the start, the
        // list is not moved at all, and otherwise y ends one step ahead of the list. That is why
        // the position is read back from the list below and not taken from y.
        for (; y < most && !rowUnder(onButton); y += 10) {
            flick->setProperty("contentY", y);
            QmlHost::settle(window);
        }
        QVERIFY2(rowUnder(onButton), "no row lies under the add button");
        const double scrolled = flick->property("contentY").toDouble();

        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onButton);
        // Static, so that a repeated run in the same process uses the same device again.
        static QPointingDevice *finger = QTest::createTouchDevice();
        // Each sequence sends its event when the temporary is destroyed at the end of the
        // statement, so press and release arrive as two events.
        QTest::touchEvent(window, finger).press(0, onButton);
        QTest::touchEvent(window, finger).release(0, onButton);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onMargin);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onEdge);
        // Waits for actions still under way; otherwise the checks could run before a wrongly
        // accepted tap had shown its effect.
        QTRY_VERIFY(!host.actionsPending());
        auto *picker = qobject_cast<StarterPickerModel *>(view->property("picker").value<QObject *>());
        QVERIFY(picker);
        QCOMPARE(picker->total(), 0);
        QCOMPARE(add->property("text").toString(), QStringLiteral("Pick at least one"));
        QCOMPARE(flick->property("contentY").toDouble(), scrolled);

        // Scrolled to the end, the scroll bar's handle stops above the bar.
        QQuickItem *scrollBar = nullptr;
        // The scroll bar's C++ class is private to Qt Quick Controls, so it is recognised by class
        // name.
        for (QQuickItem *child : flick->childItems())
            if (child->inherits("QQuickScrollBar"))
                scrollBar = child;
        QVERIFY(scrollBar);
        flick->setProperty("contentY", most);
        QmlHost::settle(window);
        auto *handle = scrollBar->property("contentItem").value<QQuickItem *>();
        QVERIFY(handle && handle->height() > 0);
        // The handle's lower edge is mapped to the scene and may touch the bar's top edge but not
        // pass it.
        QVERIFY(handle->mapToScene(QPointF(0, handle->height())).y() <= barRect.top());
    }
};

// A GUI application is needed here, since the cases open a real Qt Quick window.
QTEST_MAIN(TestStarterPicker)
#include "tst_starterpicker.moc"
