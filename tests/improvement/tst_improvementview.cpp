// The Improvement tab on real stores in a temporary folder: the hub's counts, the routes its
// tiles push, the track and skill screens, the diet guide and the coming-soon page. Every
// screen must show without a QML warning.
#include "improvement/ImprovementPath.h"
#include "improvement/ImprovementStore.h"
#include "improvement/SkillModels.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "platform/settings/Settings.h"
#include "problems/StoreFixture.h"
#include "support/QmlTestHost.h"
#include "support/SettingsReset.h"

#include <QtTest>

using namespace improvement;

namespace {
const QString user = QStringLiteral("sam");
}

// Each test shows the hub with showTab, moves by tapping items or by pushing on the path, and then
// compares the route list, the page on the stack and the stores behind them. The routes and the
// stack have to agree after each step, so many tests check both. Pages slide in and out, which is
// why most checks after a move wait instead of comparing at once.
class TestImprovementView : public QObject {
    Q_OBJECT
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Improvement/")};
    StoreFixture fx;
    // Shared with the platform layer, which plays into it, while the tests read the recorded list.
    std::shared_ptr<platform::RecordingHaptics> haptics;
    // The view gets plain pointers to both stores, so they have to live until host.finish() has
    // taken the view down.
    std::unique_ptr<ImprovementStore> store;
    std::unique_ptr<nutrition::TrackerStore> tracker;
    // Belongs to the host and is usable from a show until the next host.finish(); the helpers
    // below read it without checking for null.
    QQuickItem *view = nullptr;

    // Must come first in a test, as path(), current() and open() all go through the view it sets.
    QQuickItem *showTab() {
        view = host.show(QStringLiteral("ImprovementView.qml"),
                         {{"improvement", QVariant::fromValue<QObject *>(store.get())},
                          {"tracker", QVariant::fromValue<QObject *>(tracker.get())}});
        return view;
    }
    ImprovementPath *path() const { return view->property("path").value<ImprovementPath *>(); }
    // The page on top of the stack. During a transition this may already be the new page, so
    // stackBusy() is needed to know that it has come to rest.
    QQuickItem *current() const {
        return view->property("stack").value<QObject *>()->property("currentItem").value<QQuickItem *>();
    }
    // A missing tile or detail gives "<no socialTile>" and the like, so a failed comparison names
    // the tile instead of crashing on a null item.
    QString detailOf(const QString &tile) const {
        QQuickItem *t = host.find(tile);
        QQuickItem *d = t ? QmlTestHost::find(t, QStringLiteral("tileDetail")) : nullptr;
        return d ? d->property("text").toString() : QStringLiteral("<no %1>").arg(tile);
    }
    // Taps an item, first scrolling it into view inside its Flickable.
    void tap(QQuickItem *item) const {
        // On a null item this marks the test as failed but returns from tap alone; the caller's
        // next lines still run.
        QVERIFY(item);
        host.reveal(item);
        host.tap(item);
    }
    bool stackBusy() const { return view->property("stack").value<QObject *>()->property("busy").toBool(); }
    // Pushes a route and waits until its page is the current one, at rest; null if it is not.
    QQuickItem *open(int kind, const QString &payload, const char *page) {
        // Goes through the path object, not through a tap, so a test can reach a page without
        // depending on the hub's tiles.
        path()->push(kind, payload);
        // All three parts are needed: there is a page, it is the expected one, and the transition
        // is over. Taps sent to a page still sliding could miss their item.
        const auto shown = [&] { return current() && current()->objectName() == QLatin1String(page) && !stackBusy(); };
        return QTest::qWaitFor(shown, 3000) ? current() : nullptr;
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        // The settings object is shared by the whole process. Without this, the calculator values
        // written by dietGuide or sampleDayRules would give later tests a plan they don't expect.
        testsupport::emptySettings(platform::SettingsStore::standard());
        // A new recorder for each test, so the lists compared below start out empty.
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
        // Built after fx.setUp(), because the stores work in the folder which the fixture
        // prepares.
        store = std::make_unique<ImprovementStore>(user);
        tracker = std::make_unique<nutrition::TrackerStore>(user);
    }
    void cleanup() {
        // Goes first: the QML items still point at the stores, which are released just after. The
        // fixture's folder goes last, once no store uses it.
        host.finish();
        view = nullptr;
        store.reset();
        tracker.reset();
        // The engine is global and would otherwise keep this test's recorder.
        platform::Haptics::setEngine(nullptr);
        fx.tearDown();
    }

    void countsFollowTheStore() {
        QVERIFY(showTab());
        QCOMPARE(detailOf("socialTile"), QStringLiteral("0/18 done \u00B7 basic \u2192 hard"));
        QCOMPARE(detailOf("defenseTile"), QStringLiteral("0/15 practiced \u00B7 basic \u2192 hard"));

        store->toggleDone(QStringLiteral("d-help"));
        store->toggleDone(QStringLiteral("x-unknown"));  // kept, never counted
        // Compared without waiting: the tile has to follow the store's change signal directly. Two
        // marks were set, yet the count is 1, since x-unknown is in neither track.
        QCOMPARE(detailOf("defenseTile"), QStringLiteral("1/15 practiced \u00B7 basic \u2192 hard"));
        QCOMPARE(detailOf("socialTile"), QStringLiteral("0/18 done \u00B7 basic \u2192 hard"));

        // Only the coach tile has a badge.
        QCOMPARE(host.count("tileBadge"), 1);
        QVERIFY(QmlTestHost::find(host.find("coachTile"), QStringLiteral("tileBadge")));

        // A new store on the same folder (the next start) shows the same counts.
        host.finish();
        // The old store is destroyed by this assignment, so the view that points to it had to be
        // finished beforehand. The new one can know the marks only from what was saved.
        store = std::make_unique<ImprovementStore>(user);
        QVERIFY(showTab());
        QCOMPARE(detailOf("defenseTile"), QStringLiteral("1/15 practiced \u00B7 basic \u2192 hard"));
        QCOMPARE(detailOf("socialTile"), QStringLiteral("0/18 done \u00B7 basic \u2192 hard"));
    }

    void tilesPushTheirRoutes_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("payload");
        // The object name of the page that the stack should show for the route.
        QTest::addColumn<QString>("page");
        QTest::newRow("social") << "socialTile" << int(ImprovementPath::Track) << "social" << "skillTrackView";
        QTest::newRow("defense") << "defenseTile" << int(ImprovementPath::Track) << "defense" << "skillTrackView";
        // Coach, diet and calculator routes need no payload; for a track it names which of the two
        // to show.
        QTest::newRow("coach") << "coachTile" << int(ImprovementPath::Coach) << "" << "comingSoonView";
        QTest::newRow("diet") << "dietTile" << int(ImprovementPath::Diet) << "" << "dietGuideView";
        // The nutrition card's button.
        QTest::newRow("calculator") << "hubSetUp" << int(ImprovementPath::Calculator) << "" << "nutritionCalculator";
    }
    void tilesPushTheirRoutes() {
        QFETCH(QString, tile);
        QFETCH(int, kind);
        QFETCH(QString, payload);
        QFETCH(QString, page);
        QVERIFY(showTab());
        QVERIFY(!host.find("navTitle"));  // the hub has no navigation bar
        tap(host.find(tile));
        // The tap changes the path first and the stack follows, so the route is checked before the
        // page.
        QTRY_COMPARE(path()->depth(), 1);
        QCOMPARE(path()->routes().first(), (ImprovementRoute{kind, payload}));
        QTRY_COMPARE(current()->objectName(), page);
        // The back button is tapped next, and for that the page must be at rest.
        QTRY_VERIFY(!stackBusy());

        // The back button takes both the page and the route away.
        tap(QmlTestHost::find(current(), QStringLiteral("backButton")));
        // Going back has to shorten the route list as well as the stack; a leftover route would
        // make the next push land at the wrong depth.
        QTRY_COMPARE(path()->depth(), 0);
        QTRY_COMPARE(current()->objectName(), QStringLiteral("improvementRoot"));
    }

    void comingSoonPage() {
        QVERIFY(showTab());
        QQuickItem *page = open(ImprovementPath::Coach, {}, "comingSoonView");
        QVERIFY(page);
        QCOMPARE(QmlTestHost::find(page, QStringLiteral("navTitle"))->property("text").toString(),
                 QStringLiteral("Talk to AI"));
        // Copied out of the page now, because host.finish() below destroys it, and the text is
        // needed again for showing the page alone.
        const QString message = page->property("message").toString();
        QCOMPARE(message, QStringLiteral("Your own AI coach for any problem: school, gym, food, confidence. "
                                         "It's almost ready. Coming soon in an update."));

        // On its own, as the screenshot mode shows it, without a back button.
        host.finish();
        // From here on the view is the bare page, which has no hub around it, so path() and
        // current() are not used any more in this test.
        view = host.show(QStringLiteral("ComingSoonView.qml"),
                         {{"icon", QStringLiteral("bubble.left.and.bubble.right.fill")},
                          {"title", QStringLiteral("Talk to AI")},
                          {"message", message}});
        QVERIFY(view);
    }

    void trackScreens() {
        QVERIFY(showTab());
        QQuickItem *social = open(ImprovementPath::Track, QStringLiteral("social"), "skillTrackView");
        QVERIFY(social);
        // The safety card belongs to the defense track; its counterpart check comes with the
        // defense screen further down.
        QVERIFY(!QmlTestHost::find(social, QStringLiteral("safetyCard")));
        QCOMPARE(QmlTestHost::find(social, QStringLiteral("navTitle"))->property("text").toString(),
                 QStringLiteral("Social skills"));
        // The track opens at basic, and 18 social skills over three levels make 6 rows.
        QCOMPARE(QmlTestHost::count(social, QStringLiteral("skillRow")), 6);

        // Picking "Hard": a light haptic, then the hard skills in library order.
        tap(QmlTestHost::find(social, QStringLiteral("level2")));
        // Levels count from 0, so "Hard", the third button, is 2.
        QTRY_COMPARE(social->property("model").value<SkillTrackModel *>()->level(), 2);
        QCOMPARE(haptics->played, QStringList{QStringLiteral("light")});
        auto *model = social->property("model").value<SkillTrackModel *>();
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->data(model->index(0), SkillTrackModel::TitleRole).toString(),
                 QStringLiteral("Disagree without fighting"));
        QCOMPARE(model->data(model->index(5), SkillTrackModel::TitleRole).toString(), QStringLiteral("Take the lead"));

        // A mark set elsewhere shows on its row at once.
        QCOMPARE(model->data(model->index(0), SkillTrackModel::DoneRole).toBool(), false);
        // Toggled on the store directly, not through the screen. The model must answer with the
        // new value at once, while the icon in the row gets time to redraw.
        store->toggleDone(QStringLiteral("s-disagree"));
        QCOMPARE(model->data(model->index(0), SkillTrackModel::DoneRole).toBool(), true);
        QTRY_COMPARE(QmlTestHost::find(social, QStringLiteral("rowMark"))->property("name").toString(),
                     QStringLiteral("checkmark.circle.fill"));

        // A row opens its skill.
        tap(QmlTestHost::find(social, QStringLiteral("skillRow")));
        QTRY_COMPARE(path()->depth(), 2);
        // The row stands second on the path, above its track, and passes the skill's id as
        // payload. The id fits the title seen in row 0.
        QCOMPARE(path()->routes().last(), (ImprovementRoute{ImprovementPath::Skill, QStringLiteral("s-disagree")}));

        // Back to the hub in one step from two routes deep. The wait for the root page keeps the
        // next push from running into this transition.
        path()->clear();
        QTRY_COMPARE(current()->objectName(), QStringLiteral("improvementRoot"));
        QQuickItem *defense = open(ImprovementPath::Track, QStringLiteral("defense"), "skillTrackView");
        QVERIFY(defense);
        QVERIFY(QmlTestHost::find(defense, QStringLiteral("safetyCard")));
        // The defense track has 15 skills, so 5 for each level.
        QCOMPARE(QmlTestHost::count(defense, QStringLiteral("skillRow")), 5);
        // Each push starts at basic again.
        QCOMPARE(defense->property("model").value<SkillTrackModel *>()->level(), 0);
    }

    // One skill from each track, as the page words its card and button by track and adds the note
    // for defense.
    void doneButton_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cardTitle");
        QTest::addColumn<QString>("notDone");
        QTest::addColumn<bool>("note");
        QTest::newRow("social") << "s-eye" << "Challenge" << "I did the challenge" << false;
        QTest::newRow("defense") << "d-wrist" << "Practice" << "I practiced it" << true;
    }
    void doneButton() {
        QFETCH(QString, id);
        QFETCH(QString, cardTitle);
        QFETCH(QString, notDone);
        QFETCH(bool, note);
        const QString done = QStringLiteral("Done \u2713 (tap to undo)");
        QVERIFY(showTab());
        QQuickItem *page = open(ImprovementPath::Skill, id, "skillDetailView");
        QVERIFY(page);
        // Looks the item up anew on each call and gives an empty string if it is missing, which
        // then fails the comparison with a readable text.
        auto text = [page](const char *name) {
            QQuickItem *item = QmlTestHost::find(page, QLatin1String(name));
            return item ? item->property("text").toString() : QString();
        };
        QCOMPARE(text("navTitle"), QStringLiteral("Skill"));
        QCOMPARE(text("challengeTitle"), cardTitle);
        QCOMPARE(bool(QmlTestHost::find(page, QStringLiteral("defenseNote"))), note);
        QCOMPARE(QmlTestHost::count(page, QStringLiteral("stepNumber")), 3);
        QCOMPARE(text("doneButton"), notDone);

        QQuickItem *button = QmlTestHost::find(page, QStringLiteral("doneButton"));
        tap(button);
        QTRY_COMPARE(text("doneButton"), done);
        QVERIFY(store->isDone(id));
        // Marking plays "success"; taking the mark away plays "light", as the longer list further
        // down shows.
        QCOMPARE(haptics->played, QStringList{QStringLiteral("success")});

        QVERIFY(QmlTestHost::waitActed(button));  // the gate takes the next tap
        tap(button);
        QTRY_COMPARE(text("doneButton"), notDone);
        QVERIFY(!store->isDone(id));
        QCOMPARE(haptics->played, (QStringList{QStringLiteral("success"), QStringLiteral("light")}));
        // Saved: a new store on the same folder has no mark either.
        QVERIFY(!ImprovementStore(user).isDone(id));
    }

    // A route may carry an id the library doesn't know. The page still opens with its title, but
    // without header or button, so there is nothing to mark.
    void unknownSkillIsAnEmptyPage() {
        QVERIFY(showTab());
        QQuickItem *page = open(ImprovementPath::Skill, QStringLiteral("x-unknown"), "skillDetailView");
        QVERIFY(page);
        QCOMPARE(QmlTestHost::find(page, QStringLiteral("navTitle"))->property("text").toString(), QStringLiteral("Skill"));
        QVERIFY(!QmlTestHost::find(page, QStringLiteral("doneButton")));
        QVERIFY(!QmlTestHost::find(page, QStringLiteral("skillHeader")));
    }

    void dietGuide() {
        QVERIFY(showTab());
        QQuickItem *page = open(ImprovementPath::Diet, {}, "dietGuideView");
        QVERIFY(page);
        // init() emptied the settings, so the guide starts without a plan and offers the card in
        // place of the targets and the ratio line.
        QVERIFY(QmlTestHost::find(page, QStringLiteral("noPlanCard")));
        QVERIFY(!QmlTestHost::find(page, QStringLiteral("targetsCard")));
        QVERIFY(!QmlTestHost::find(page, QStringLiteral("ratioLine")));
        QCOMPARE(QmlTestHost::count(page, QStringLiteral("ruleCard")), 6);
        QCOMPARE(QmlTestHost::count(page, QStringLiteral("mealRow")), 5);
        QCOMPARE(QmlTestHost::count(page, QStringLiteral("mealRule")), 4);  // none after the last meal

        // The card opens the calculator on the same stack.
        tap(QmlTestHost::find(page, QStringLiteral("noPlanCard")));
        // The diet guide stays on the stack beneath the calculator, which is what lets the same
        // page be checked after coming back.
        QTRY_COMPARE(path()->depth(), 2);
        QCOMPARE(path()->routes().last(), (ImprovementRoute{ImprovementPath::Calculator, {}}));

        // Filled in meanwhile; coming back shows the targets.
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.weight"), QStringLiteral("70"));
        // Stored as text, as the settings keep these fields. Written directly, so the calculator's
        // own input is not part of this test.
        platform::SettingsStore::standard().setValue(QStringLiteral("calc.heightCm"), QStringLiteral("175"));
        path()->pop();
        // Compares the item itself: coming back must reuse the page that was left, which then has
        // to pick up the new values without being rebuilt.
        QTRY_VERIFY(current() == page && !stackBusy());
        QTRY_VERIFY(QmlTestHost::find(page, QStringLiteral("targetsCard")));
        QCOMPARE(QmlTestHost::find(page, QStringLiteral("targetsLine"))->property("text").toString(),
                 QStringLiteral("2930 kcal \u00B7 126 g protein a day"));
        QVERIFY(!QmlTestHost::find(page, QStringLiteral("noPlanCard")));
        QVERIFY(QmlTestHost::find(page, QStringLiteral("ratioLine")));

        tap(QmlTestHost::find(page, QStringLiteral("trackButton")));
        // Again 2 and not 3: the calculator's route was popped, so the tracker takes its place
        // above the guide.
        QTRY_COMPARE(path()->depth(), 2);
        QCOMPARE(path()->routes().last(), (ImprovementRoute{ImprovementPath::Tracker, {}}));
    }

    // The tracker's calculator button stacks the calculator as a second route of the path;
    // each back button takes its own route away, to the tracker, then to the hub.
    void trackerOpensTheCalculatorOnThePath() {
        QVERIFY(showTab());
        // This local is the tracker's page and hides the member of the same name, which is the
        // store.
        QQuickItem *tracker = open(ImprovementPath::Tracker, {}, "trackerView");
        QVERIFY(tracker);
        tap(QmlTestHost::find(tracker, QStringLiteral("trackerCalculator")));
        QTRY_COMPARE(path()->depth(), 2);
        QCOMPARE(path()->routes().last(), (ImprovementRoute{ImprovementPath::Calculator, {}}));
        // Name and rest are checked together, since the back button on this page is tapped next.
        QTRY_VERIFY(current()->objectName() == QLatin1String("nutritionCalculator") && !stackBusy());

        tap(QmlTestHost::find(current(), QStringLiteral("backButton")));
        // The same tracker page has to reappear, not a fresh one, with just its own route left on
        // the path.
        QTRY_VERIFY(current() == tracker && !stackBusy());
        QCOMPARE(path()->routes(), (QList<ImprovementRoute>{{ImprovementPath::Tracker, {}}}));
        tap(QmlTestHost::find(tracker, QStringLiteral("backButton")));
        QTRY_COMPARE(current()->objectName(), QStringLiteral("improvementRoot"));
        QCOMPARE(path()->depth(), 0);
    }

    // Every sample-day row but the last is followed by a full-width rule that touches no text,
    // for every goal; several names wrap at this width.
    void sampleDayRules_data() {
        // An empty goal means that no calculator value is written at all, so the guide shows the
        // sample day it uses without a plan.
        QTest::addColumn<QString>("goal");
        QTest::newRow("no plan") << QString();
        QTest::newRow("lose") << QStringLiteral("lose");
        QTest::newRow("maintain") << QStringLiteral("maintain");
        QTest::newRow("gain") << QStringLiteral("gain");
    }
    void sampleDayRules() {
        QFETCH(QString, goal);
        if (!goal.isEmpty()) {
            platform::SettingsStore::standard().setValue(QStringLiteral("calc.weight"), QStringLiteral("70"));
            platform::SettingsStore::standard().setValue(QStringLiteral("calc.heightCm"), QStringLiteral("175"));
            platform::SettingsStore::standard().setValue(QStringLiteral("calc.goal"), goal);
        }
        QVERIFY(showTab());
        QQuickItem *page = open(ImprovementPath::Diet, {}, "dietGuideView");
        QVERIFY(page);
        // Positions are measured below, so layout and text wrapping have to be finished first.
        QmlTestHost::settle(host.window.get());
        QQuickItem *list = QmlTestHost::find(page, QStringLiteral("mealList"));
        QVERIFY(list);
        // The checks pair the three lists by index, which relies on the walk meeting the items
        // from top to bottom.
        QList<QQuickItem *> rows, rules, names;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                // Skips the item with everything inside it, so hidden rows or rules don't enter
                // the counts.
                if (!child->isVisible())
                    continue;
                const QString n = child->objectName();
                if (n == QLatin1String("mealRow"))
                    rows << child;
                else if (n == QLatin1String("mealRule"))
                    rules << child;
                else if (n == QLatin1String("mealName"))
                    names << child;
                // Goes on into items already matched too, as the items looked for may sit inside
                // one another.
                walk(child);
            }
        };
        walk(list);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rules.size(), 4);
        // Converts to the list's own coordinates; the items may have different parents, so their y
        // values can't be compared directly.
        const auto top = [&](QQuickItem *i) { return i->mapToItem(list, QPointF(0, 0)).y(); };
        int wrapped = 0;
        // Four rounds, because the last row has no rule and rows[i + 1] must exist.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(top(rules[i]), top(rows[i]) + rows[i]->height());  // right under its row
            // A rule is 1 high. With a row at 0 that is 60 high, the rule sits at 60 and the next
            // row starts at 61, leaving no gap and no overlap.
            QCOMPARE(top(rows[i + 1]), top(rules[i]) + 1);              // and right over the next
            QCOMPARE(rules[i]->height(), 1.0);
            QCOMPARE(rules[i]->width(), list->width());
            QCOMPARE(rules[i]->mapToItem(list, QPointF(0, 0)).x(), 0.0);
        }
        for (int i = 0; i < 5; ++i) {
            // The name, however many lines, ends inside its row, 12 above the row's end.
            QVERIFY(top(names[i]) + names[i]->height() <= top(rows[i]) + rows[i]->height() - 12);
            // Adds 1 for a name of more than one line and 0 otherwise.
            wrapped += names[i]->property("lineCount").toInt() > 1;
        }
        // Makes sure the check above was put to the test: if every name fitted on one line, it
        // would say nothing about wrapping.
        QVERIFY(wrapped > 0);
        // The list ends exactly with its last row, so neither a rule nor spare space follows it.
        QCOMPARE(top(rows[4]) + rows[4]->height(), list->height());
    }
};

QTEST_MAIN(TestImprovementView)
#include "tst_improvementview.moc"
