// The problems tab: its sections list follows the store row by row, and the screen, loaded
// with a real store and a stand-in lock, shows and does what the user expects when tapped.
#include "ProblemsTabFixture.h"
#include "QmlHost.h"
#include "problems/ProblemsPath.h"
#include "problems/ProblemsTabModel.h"
#include "problems/SectionListModel.h"
#include "support/FakeLockState.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>

using namespace problems;

namespace {
const QString user = QStringLiteral("local-7C0DE000-0000-4000-8000-0000000000B2");

// QUuid writes its digits in lower case, while the tab's path and SectionIdRole carry them in
// upper case. The strings are compared case-sensitively, so the conversion is needed.
QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
}  // namespace

// Apart from the first test, which checks SectionListModel alone, the tests load the whole view
// with a store of their own, tap items found by object name and compare texts, path and store.
// World, host and lock are members shared by all tests and are put back in init() and cleanup().
class TestProblemsTab : public QObject {
    Q_OBJECT
    TabWorld world;
    QmlHost host;
    FakeLockState lock;

    QQuickItem *open(ProblemStore &store) {
        // The lock is wrapped as a pointer to its base type, so the view receives a
        // platform::LockState and not the fake's own type.
        return host.show(QStringLiteral("TacklewiseView.qml"),
                         {{"store", QVariant::fromValue(&store)}, {"lock", QVariant::fromValue<platform::LockState *>(&lock)}});
    }
    QString textOf(const char *name) const {
        QQuickItem *i = host.find(QLatin1String(name));
        // The marker for a missing item differs from an empty text, so a check for an empty field
        // can't pass because the field is absent. It also lets a QTRY_COMPARE poll for an item
        // that has yet to appear.
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    bool shown(const char *name) const { return host.find(QLatin1String(name)) != nullptr; }
    // Kit buttons act 0.4 s after the tap.
    void tap(const char *name) {
        QQuickItem *item = nullptr;
        // Waiting for the item lets taps be chained, as from the section menu to its delete action
        // to the confirmation. When the wait fails, the macro returns from this helper alone; the
        // test is marked as failed but its next lines still run.
        QTRY_VERIFY((item = host.find(QLatin1String(name))));
        host.tap(item);
    }
    static ProblemsPath *routesOf(QQuickItem *view) { return view->property("path").value<ProblemsPath *>(); }
    // The section ids on the tab's path, oldest first.
    static QStringList pathOf(QQuickItem *view) {
        QStringList ids;
        // A route of another kind becomes "?" instead of being skipped, so an unexpected entry on
        // the path makes the comparison fail.
        for (const ProblemsRoute &route : routesOf(view)->routes())
            ids << (route.kind == ProblemsPath::Section ? route.payload : QStringLiteral("?"));
        return ids;
    }
    // Waits out the stack's slide and the sheet's rise, so taps land where items rest.
    static void settle(QQuickItem *view) {
        QObject *stack = view->findChild<QObject *>(QStringLiteral("problemsStack"));
        QVERIFY(stack);
        // While the stack is busy its pages are still moving, and a tap at an item's current place
        // could miss it.
        QTRY_VERIFY(!stack->property("busy").toBool());
        // The sheet exists only while it is open.
        QPointer<QObject> sheet = view->findChild<QObject *>(QStringLiteral("tipsSheet"));
        // If the sheet is destroyed during the wait, the QPointer turns null and the condition
        // holds, instead of a dead object being read. With no sheet at all it holds at once.
        QTRY_VERIFY(!sheet || sheet->property("opened").toBool());
    }

private slots:
    void initTestCase() { host.setUpProcess(this); }
    void init() {
        world.setUp();
        // The fake lock outlives each test, so flags published by one would otherwise reach the
        // next. No view is loaded at this point, so the fields are simply set.
        lock.locked = false;
        lock.strong = false;
        lock.bypass = false;
    }
    void cleanup() {
        host.finish();
        world.tearDown();
    }

    // Each store change reaches the list as the smallest change of rows, never a reset.
    void listFollowsTheStoreRowByRow() {
        ProblemStore store(user);
        SectionListModel model;
        // The tester checks the model's signals and indexes on every change and reports a breach
        // as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        // Made after setStore(), so whatever the model signals while taking the store isn't
        // counted; from here on a reset is an error.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const ProblemSection school = TabWorld::addSection(store, QStringLiteral("School"), 2, 1);
        const ProblemSection gym = TabWorld::addSection(store, QStringLiteral("Gym"), 0);
        const ProblemSection sleep = TabWorld::addSection(store, QStringLiteral("Sleep"), 1);
        QCOMPARE(model.count(), 3);
        // Three sections give exactly three insertions. The problems put into School and Sleep
        // must show as changed data and not as further rows.
        QCOMPARE(inserted.count(), 3);
        // The arguments of rowsInserted are the parent, the first and the last row, so at(1) is
        // the first new row, 2 for the third section.
        QCOMPARE(inserted.last().at(1).toInt(), 2);  // appended last
        QCOMPARE(model.index(0).data(SectionListModel::CountsTextRole).toString(), QStringLiteral("2 open · 1 solved"));
        QCOMPARE(model.index(1).data(SectionListModel::CountsTextRole).toString(), QStringLiteral("0 open · 0 solved"));
        QCOMPARE(model.index(2).data(SectionListModel::InitialsRole).toString(), QStringLiteral("SL"));
        QCOMPARE(model.index(1).data(SectionListModel::ColorIndexRole).toInt(), 1);

        changed.clear();
        store.addProblems(QStringLiteral("lift"), gym.id);
        // One added problem is one change, on the row of the section that got it; the rows of
        // School and Sleep stay silent.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
        QCOMPARE(model.index(1).data(SectionListModel::OpenCountRole).toInt(), 1);

        // Only the rows that gain or lose the badge change.
        changed.clear();
        store.pick(sleep.problems[0], sleep);
        // Sleep gains the badge and no row had it before, so a single row changes.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.index(2).data(SectionListModel::IsTodayRole).toBool(), true);
        store.pick(school.problems[0], school);
        // The spy was not cleared since the last pick: 1 from then, plus row 2 losing the badge
        // and row 0 gaining it, makes 3. The two rows aren't neighbours and are reported
        // separately, leaving Gym between them alone.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.index(2).data(SectionListModel::IsTodayRole).toBool(), false);
        QCOMPARE(model.index(0).data(SectionListModel::IsTodayRole).toBool(), true);

        store.deleteSection(gym.id);
        QCOMPARE(removed.count(), 1);
        // Gym was row 1. With it gone, Sleep moves up from row 2 to row 1, which the next check
        // reads by its id.
        QCOMPARE(removed.last().at(1).toInt(), 1);
        QCOMPARE(model.index(1).data(SectionListModel::SectionIdRole).toString(), idText(sleep.id));

        // Deleting the picked section takes the badge with it.
        store.deleteSection(school.id);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.index(0).data(SectionListModel::IsTodayRole).toBool(), false);
        // Covers the whole run of additions, picks and deletions. A reset would make a view drop
        // its rows and lose its place.
        QCOMPARE(resets.count(), 0);
    }

    void emptyTabAndTheStrongLockCard() {
        ProblemStore store(user);
        QQuickItem *view = open(store);
        QVERIFY(view);
        QCOMPARE(textOf("sectionsHeader"), QStringLiteral("Your sections · 0"));
        QVERIFY(shown("noSectionsCard"));
        // The empty state offers the button as well as the card, so a first section can be made
        // from here.
        QVERIFY(shown("newSectionButton"));
        // The button follows the card 10 points below.
        QCOMPARE(host.find(QStringLiteral("newSectionButton"))->mapToScene(QPointF(0, 0)).y(),
                 host.find(QStringLiteral("noSectionsCard"))->mapToScene(QPointF(0, 0)).y()
                     + host.find(QStringLiteral("noSectionsCard"))->height() + 10);
        QCOMPARE(textOf("heroTitle"), QStringLiteral("Tacklewise"));
        QCOMPARE(textOf("strongLockText"),
                 QStringLiteral("Lock TikTok, Snap & games harder after 5:00 PM. Turn it on in Profile."));

        // Either the strong lock or the bypass is enough to hide the card; it returns when both
        // are off. The checks follow without waiting, so the view must have taken the new state by
        // the time publish() returns.
        lock.publish(false, true, false);
        QVERIFY(!shown("strongLockCard"));
        lock.publish(false, false, true);
        QVERIFY(!shown("strongLockCard"));
        QCOMPARE(textOf("heroSubtitle"), QStringLiteral("Admin bypass is on — your apps never lock."));
        lock.publish(false, false, false);
        QVERIFY(shown("strongLockCard"));
        // The page stays at its top while cards above the sections come and go.
        QQuickItem *bar = host.find(QStringLiteral("problemsTopBar"));
        QQuickItem *hero = host.find(QStringLiteral("heroCard"));
        QVERIFY(bar && hero);
        QCOMPARE(hero->mapToScene(QPointF(0, 0)).y(), bar->mapToScene(QPointF(0, bar->height())).y() + 14);

        // The section is added while the view is open, so the card leaving and the header's count
        // show that the tab follows the store.
        TabWorld::addSection(store, QStringLiteral("School"), 1);
        QVERIFY(!shown("noSectionsCard"));
        QCOMPARE(textOf("sectionsHeader"), QStringLiteral("Your sections · 1"));
    }

    // Create opens the new section at once; back shows it as the last row; the alert always
    // opens empty.
    void newSectionAlertCreatesAndOpens() {
        ProblemStore store(user);
        QQuickItem *view = open(store);
        QVERIFY(view);

        tap("newButton");
        QTRY_VERIFY(shown("newSectionField"));
        // The blanks and the tab around the name are trimmed on creation, so the store gets "Gym".
        host.find(QStringLiteral("newSectionField"))->setProperty("text", QStringLiteral("  Gym \t"));
        tap("createNewSection");
        QTRY_VERIFY(!shown("newSectionAlert"));
        QCOMPARE(store.data().sections.size(), 1);
        QCOMPARE(store.data().sections[0].name, QStringLiteral("Gym"));
        QCOMPARE(store.data().sections[0].colorIndex, 0);
        // The new section's id is on the path as soon as the alert has gone; the page's title is
        // waited for because the page itself may come later.
        QCOMPARE(pathOf(view), QStringList{idText(store.data().sections[0].id)});
        QTRY_COMPARE(textOf("sectionPageTitle"), QStringLiteral("Gym"));
        QCOMPARE(world.haptics->played, QStringList{"success"});
        // The page may still be sliding in, so the back button is tapped once it has come to rest.
        settle(view);

        tap("sectionBack");
        // The list can be visible while the page is still leaving, so the wait also asks for the
        // page to be gone.
        QTRY_VERIFY(shown("problemsRoot") && !shown("sectionPage"));
        QCOMPARE(pathOf(view), QStringList());
        settle(view);

        // Blank: "New section", the next colour, and again opened.
        tap("newSectionButton");
        QTRY_VERIFY(shown("newSectionField"));
        // The first name was typed into this field before, so an empty text shows that it doesn't
        // survive a successful creation.
        QCOMPARE(textOf("newSectionField"), QString());
        host.find(QStringLiteral("newSectionField"))->setProperty("text", QStringLiteral("   "));
        tap("createNewSection");
        QTRY_COMPARE(textOf("sectionPageTitle"), QStringLiteral("New section"));
        QCOMPARE(store.data().sections.size(), 2);
        // The first section took colour 0, so the second takes 1.
        QCOMPARE(store.data().sections[1].colorIndex, 1);
        // One id and not two: going back removed the first section's route before this one was
        // added.
        QCOMPARE(pathOf(view), QStringList{idText(store.data().sections[1].id)});
        settle(view);
        tap("sectionBack");
        QTRY_VERIFY(shown("problemsRoot") && !shown("sectionPage"));
        settle(view);
        QCOMPARE(textOf("sectionsHeader"), QStringLiteral("Your sections · 2"));
        // Row names count from 0, so sectionRow1 is the second and last row.
        QQuickItem *last = host.find(QStringLiteral("sectionRow1"));
        QVERIFY(last);
        QCOMPARE(QmlHost::find(last, QStringLiteral("sectionName"))->property("text").toString(), QStringLiteral("New section"));

        // Cancel creates nothing and empties the field.
        tap("newButton");
        QTRY_VERIFY(shown("newSectionField"));
        host.find(QStringLiteral("newSectionField"))->setProperty("text", QStringLiteral("Money"));
        tap("cancelNewSection");
        QTRY_VERIFY(!shown("newSectionAlert"));
        // The typed "Money" must not become a section, so the count stays at 2; the alert is then
        // reopened to see that the text is gone too.
        QCOMPARE(store.data().sections.size(), 2);
        tap("newButton");
        QTRY_VERIFY(shown("newSectionField"));
        QCOMPARE(textOf("newSectionField"), QString());
        tap("cancelNewSection");
        QTRY_VERIFY(!shown("newSectionAlert"));
    }

    // A tap on a row opens that section; only the picked section wears "Today".
    void rowsBadgeAndOpen() {
        ProblemStore store(user);
        TabWorld::addSection(store, QStringLiteral("School"), 2, 1);
        const ProblemSection gym = TabWorld::addSection(store, QStringLiteral("Gym"), 1);
        QQuickItem *view = open(store);
        QVERIFY(view);
        // These pointers are used again after the pick below, so the rows have to be updated in
        // place. Were the list rebuilt, they would point to deleted items.
        QQuickItem *row0 = host.find(QStringLiteral("sectionRow0"));
        QQuickItem *row1 = host.find(QStringLiteral("sectionRow1"));
        QVERIFY(row0 && row1);
        QCOMPARE(QmlHost::find(row0, QStringLiteral("sectionCounts"))->property("text").toString(),
                 QStringLiteral("2 open · 1 solved"));
        // Nothing has been picked yet, so neither row may show the badge.
        QVERIFY(!QmlHost::find(row0, QStringLiteral("todayBadge")) && !QmlHost::find(row1, QStringLiteral("todayBadge")));

        store.pick(gym.problems[0], gym);
        QVERIFY(!QmlHost::find(row0, QStringLiteral("todayBadge")));
        QVERIFY(QmlHost::find(row1, QStringLiteral("todayBadge")));

        host.tap(row1);
        QTRY_COMPARE(textOf("sectionPageTitle"), QStringLiteral("Gym"));
        QCOMPARE(pathOf(view), QStringList{idText(gym.id)});
    }

    // A section pushed on the path from outside the tab shows its page; its own way out (the
    // section deleted from its menu) takes the route away too, back to the list.
    void pathOpensSectionAndItsDeleteGoesBack() {
        ProblemStore store(user);
        TabWorld::addSection(store, QStringLiteral("School"), 1);
        const ProblemSection sleep = TabWorld::addSection(store, QStringLiteral("Sleep"), 1);
        QQuickItem *view = open(store);
        QVERIFY(view);
        // The route goes straight onto the path object, as no row is tapped, and the page has to
        // follow it.
        routesOf(view)->push(ProblemsPath::Section, idText(sleep.id));
        QTRY_COMPARE(textOf("sectionPageTitle"), QStringLiteral("Sleep"));
        settle(view);

        // The three taps need no waits between them, because tap() waits for each item to appear.
        tap("sectionMenuButton");
        tap("deleteSectionAction");
        tap("confirmDeleteSection");
        QTRY_VERIFY(shown("problemsRoot") && !shown("sectionPage"));
        // The page wasn't left by its back button, so an empty path shows that deleting the
        // section also removed its route.
        QCOMPARE(pathOf(view), QStringList());
        QCOMPARE(store.data().sections.size(), 1);
        settle(view);
        QCOMPARE(textOf("sectionsHeader"), QStringLiteral("Your sections · 1"));
    }

    // A long list builds only the rows near the screen, keeps the block's 10-point gaps from
    // its head to the rows and on to the "New section" button, and scrolls to its end where
    // the last row and the button still answer taps.
    void longListIsBuiltLazily() {
        ProblemStore store(user);
        const int sections = 40;
        for (int i = 0; i < sections; ++i)
            store.addSection(QStringLiteral("Section %1").arg(i + 1));
        QQuickItem *view = open(store);
        QVERIFY(view);
        QQuickItem *list = host.find(QStringLiteral("problemsFlick"));
        QVERIFY(list);
        // Counts the rows among the children of the list's content item by the start of their
        // names. Hidden children are left out, so a row that is kept but not shown doesn't count
        // as built.
        const auto rowsBuilt = [list] {
            int n = 0;
            for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
                n += child->isVisible() && child->objectName().startsWith(QLatin1String("sectionRow"));
            return n;
        };
        // Fewer than 20 of the 40 leaves room for some rows beyond the edge of the screen but
        // fails if the list builds them all. The count is printed when the check fails.
        QVERIFY2(rowsBuilt() > 0 && rowsBuilt() < sections / 2, qPrintable(QString::number(rowsBuilt())));

        // Both edges are taken in scene coordinates, because the compared items have different
        // parents. A gap is the top of the lower item minus the bottom of the upper one.
        const auto top = [](QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).y(); };
        const auto bottom = [](QQuickItem *i) { return i->mapToScene(QPointF(0, i->height())).y(); };
        // The page opens at its top: the hero card 14 below the top bar.
        QQuickItem *bar = host.find(QStringLiteral("problemsTopBar"));
        QVERIFY(bar);
        QCOMPARE(top(host.find(QStringLiteral("heroCard"))), bottom(bar) + 14);
        QQuickItem *block = host.find(QStringLiteral("sectionsBlock"));
        QQuickItem *row0 = host.find(QStringLiteral("sectionRow0"));
        QQuickItem *row1 = host.find(QStringLiteral("sectionRow1"));
        QVERIFY(block && row0 && row1);
        // The first row must follow the head by the same 10 as the rows follow each other,
        // although the head isn't a row.
        QCOMPARE(top(row0) - bottom(block), 10.0);
        QCOMPARE(top(row1) - bottom(row0), 10.0);
        QCOMPARE(row0->mapToScene(QPointF(0, 0)).x(), 16.0);
        // Starting at 16 with a width of 358, the row ends at 374, which leaves the same 16 of the
        // 390 on the right.
        QCOMPARE(row0->width(), 390.0 - 32);

        // Before this call the last row normally doesn't exist, as rows are built near the screen,
        // so it is looked for with a wait afterwards. Rows count from 0, which makes it
        // sectionRow39.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QQuickItem *last = nullptr;
        QTRY_VERIFY((last = host.find(QStringLiteral("sectionRow%1").arg(sections - 1))));
        QQuickItem *button = host.find(QStringLiteral("newSectionButton"));
        QVERIFY(button);
        QCOMPARE(top(button) - bottom(last), 10.0);
        QCOMPARE(bottom(button), 844.0 - 30);
        QCOMPARE(QmlHost::find(last, QStringLiteral("sectionName"))->property("text").toString(),
                 QStringLiteral("Section %1").arg(sections));
        // Checked again at the end: the rows passed on the way must not pile up.
        QVERIFY(rowsBuilt() < sections / 2);

        tap("newSectionButton");
        QTRY_VERIFY(shown("newSectionField"));
        tap("cancelNewSection");
        QTRY_VERIFY(!shown("newSectionAlert"));
        // The alert was cancelled and has gone by now, so nothing lies over the row when it is
        // tapped. Its title, "Section 40", shows that the last row opens its own section.
        host.tap(last);
        QTRY_COMPARE(textOf("sectionPageTitle"), QStringLiteral("Section %1").arg(sections));
    }

    // The actions the shell hands the tab, each reached by a tap.
    void tapsReachTheShellsActions() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Sleep"), 1);
        QQuickItem *view = open(store);
        QVERIFY(view);
        // The view's signals are named by string because it is known here only as a QQuickItem.
        // The spies come before the first tap so that no signal is missed.
        QSignalSpy roll(view, SIGNAL(openRoll()));
        QSignalSpy proof(view, SIGNAL(openProof()));
        QSignalSpy settings(view, SIGNAL(openSettings()));
        QSignalSpy message(view, SIGNAL(openMessage()));

        tap("heroPrimary");
        QTRY_COMPARE(roll.count(), 1);
        // With nothing picked, the row leads to the settings; with a pick it opens the problem's
        // sheet instead, as the next test shows. So this tap has to come before the pick below.
        tap("heroRow");
        QTRY_COMPARE(settings.count(), 1);
        tap("strongLockCard");
        // The row and the card share the settings signal, so the count goes from 1 to 2.
        QTRY_COMPARE(settings.count(), 2);
        tap("messageCard");
        QTRY_COMPARE(message.count(), 1);

        store.pick(s.problems[0], s);
        // The same button changes its meaning with the pick. Waiting for the new label makes sure
        // the next tap meets the new action.
        QTRY_COMPARE(textOf("heroPrimary"), QStringLiteral("Show proof"));
        tap("heroPrimary");
        QTRY_COMPARE(proof.count(), 1);
        // Still 1 from the first tap, so the second one asked for the proof and not for another
        // roll.
        QCOMPARE(roll.count(), 1);
    }

    // The problem row opens the problem's sheet, and again after it was closed.
    void problemRowOpensTheSheetEachTime() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Mind"), 1);
        store.pick(s.problems[0], s);
        QQuickItem *view = open(store);
        QVERIFY(view);
        QCOMPARE(textOf("heroRowSmall"), QStringLiteral("Mind · tap for how to fix it"));
        for (int round = 0; round < 2; ++round) {
            tap("heroRow");
            // The text is the one TabWorld::addSection() gives the first problem of a section
            // named "Mind".
            QTRY_COMPARE(textOf("sheetProblemText"), QStringLiteral("Mind problem 1"));
            // Done sits on the rising sheet, so it is tapped once the sheet is fully open.
            settle(view);
            tap("doneButton");
            QTRY_VERIFY(!shown("sheetProblemText"));
            // With tipsPick cleared by the closing, the second round starts from the same state as
            // the first, and setting it again is a change the view can react to.
            QVERIFY(view->property("tipsPick").isNull());
        }
    }

    // The streak is counted in calendar days: a refresh on a later day counts again.
    void streakFollowsTheRefresh() {
        ProblemStore store(user);
        const ProblemSection s = TabWorld::addSection(store, QStringLiteral("Body"), 2);
        store.pick(s.problems[0], s);
        // A proof on the starting day gives the streak of 1 that the badge shows first.
        store.submitProof(*store.data().currentPick, QString(), {}, false, true);
        QQuickItem *view = open(store);
        QVERIFY(view);
        QCOMPARE(QmlHost::find(view, QStringLiteral("streakBadge"))->property("days").toInt(), 1);
        // Moving to day 2 leaves day 1 without a proof, which breaks the streak.
        StoreFixture::setNow(TabWorld::at(2, 9));
        // The flags are the same as before; publishing them serves as the refresh after which the
        // badge must have counted again, from 1 down to 0.
        lock.publish(false, false, false);
        QCOMPARE(QmlHost::find(view, QStringLiteral("streakBadge"))->property("days").toInt(), 0);
    }
};

// Written out in place of QTEST_MAIN so that the process setup runs before the application is
// created. The test object is declared after the application and so is destroyed first, together
// with its host.
int main(int argc, char **argv) {
    TabWorld::setUpProcess();
    QGuiApplication app(argc, argv);
    TestProblemsTab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_problemstab.moc"
