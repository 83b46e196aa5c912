// The personal goals card on a real store: adding goals through the sheet, answering,
// undoing and deleting by tapping the rows, the counts and streaks they show, and a title
// that holds nothing but line breaks never being reported as added.
#include "ProblemsTabFixture.h"
#include "QmlHost.h"
#include "goals/PersonalGoalsModel.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>

using namespace problems;
using namespace goals;

namespace {
const QString user = QStringLiteral("local-60A15000-0000-4000-8000-0000000000C3");
}  // namespace

class TestPersonalGoals : public QObject {
    Q_OBJECT
    TabWorld world;
    // The goal cards are shown in the development module's preview of them.
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Dev/")};

    QQuickItem *must(QQuickItem *root, const QString &name) {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY2((item = QmlHost::find(root, name)), qPrintable(name)); }();
        return item;
    }
    QQuickItem *must(const QString &name) { return must(host.window->contentItem(), name); }
    void press(QQuickItem *root, const QString &name) {
        QQuickItem *item = must(root, name);
        QVERIFY(item);
        QVERIFY2(host.press(item), qPrintable(name));
    }
    void popup(const QString &name, bool open) {
        // Menus are found among the row's children; wait for the first one in that state.
        QTRY_VERIFY2([&] {
            for (QObject *p : host.window->findChildren<QObject *>(name))
                if (p->property(open ? "opened" : "visible").toBool() == open)
                    return true;
            return false;
        }(), qPrintable(name));
    }
    // The open menu takes taps once it has scaled in.
    void menuShown() { QVERIFY(host.waitOpened(QStringLiteral("goalMenu"))); }
    // The row's menu, then one of its actions.
    void menuAction(QQuickItem *row, const QString &action) {
        press(row, QStringLiteral("goalMenuButton"));
        menuShown();
        host.tap(must(action));
        QTRY_VERIFY(!host.find(action));
    }
    static QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

private slots:
    void initTestCase() { host.setUpProcess(this); }
    void init() { world.setUp(); }
    void cleanup() {
        host.finish();
        world.tearDown();
    }

    void addAnswerUndoDelete() {
        ProblemStore store(user);
        QVERIFY(host.show(QStringLiteral("GoalCardPreview.qml"), {{"store", QVariant::fromValue(&store)}, {"card", "goals"}}));
        QQuickItem *card = must(QStringLiteral("personalGoalsCard"));
        QCOMPARE(textOf(host.find(QStringLiteral("goalsHeader"))), QStringLiteral("My goals · 0"));
        QVERIFY(host.find(QStringLiteral("goalsExplainer")));

        // Add a daily goal with blanks around its title; the field empties, the period stays.
        press(host.window->contentItem(), QStringLiteral("newGoalButton"));
        popup(QStringLiteral("addGoalSheet"), true);
        QQuickItem *field = must(QStringLiteral("goalTitleField"));
        QVERIFY(!must(QStringLiteral("addGoalButton"))->isEnabled());
        field->forceActiveFocus();
        for (const char c : QByteArray("  Read 10 pages "))
            QTest::keyClick(host.window.get(), c);
        QVERIFY(host.find(QStringLiteral("addGoalButton"))->isEnabled());
        press(host.window->contentItem(), QStringLiteral("addGoalButton"));
        QTRY_VERIFY(!card->property("showAdd").toBool());
        QCOMPARE(store.data().goals.size(), 1);
        QCOMPARE(store.data().goals[0].title, QStringLiteral("Read 10 pages"));
        QCOMPARE(store.data().goals[0].period, GoalPeriod(GoalPeriod::Day));
        QCOMPARE(world.haptics->played, QStringList{"success"});
        QCOMPARE(textOf(must(QStringLiteral("goalsHeader"))), QStringLiteral("My goals · 1"));
        QVERIFY(!host.find(QStringLiteral("goalsExplainer")));

        // A weekly one: the sheet reopens empty with day still chosen; it comes last.
        popup(QStringLiteral("addGoalSheet"), false);
        press(host.window->contentItem(), QStringLiteral("newGoalButton"));
        popup(QStringLiteral("addGoalSheet"), true);
        QCOMPARE(textOf(must(QStringLiteral("goalTitleField"))), QString());
        press(host.window->contentItem(), QStringLiteral("period_week"));
        must(QStringLiteral("goalTitleField"))->forceActiveFocus();
        for (const char c : QByteArray("Gym"))
            QTest::keyClick(host.window.get(), c);
        press(host.window->contentItem(), QStringLiteral("addGoalButton"));
        QTRY_COMPARE(store.data().goals.size(), 2);
        QCOMPARE(store.data().goals[1].period, GoalPeriod(GoalPeriod::Week));
        popup(QStringLiteral("addGoalSheet"), false);

        QQuickItem *read = must(QStringLiteral("goalRow_Read 10 pages"));
        QQuickItem *gym = must(QStringLiteral("goalRow_Gym"));
        QVERIFY(read->y() < gym->y());
        QCOMPARE(textOf(must(gym, QStringLiteral("didItButton"))), QStringLiteral("Did it this week"));
        QCOMPARE(textOf(must(read, QStringLiteral("didItButton"))), QStringLiteral("Did it today"));
        QCOMPARE(textOf(must(read, QStringLiteral("goalSummary"))), QStringLiteral("Every Day · 🔥 0 in a row · 0× done"));
        QCOMPARE(must(read, QStringLiteral("goalMark"))->property("name").toString(), QStringLiteral("circle"));
        // Unanswered: the menu offers only the deletion.
        press(read, QStringLiteral("goalMenuButton"));
        menuShown();
        QVERIFY(!host.find(QStringLiteral("undoGoalAction")));
        QVERIFY(host.find(QStringLiteral("deleteGoalAction")));
        QTest::keyClick(host.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!host.find(QStringLiteral("deleteGoalAction")));

        world.haptics->played.clear();
        press(read, QStringLiteral("didItButton"));
        QCOMPARE(textOf(must(read, QStringLiteral("goalSummary"))), QStringLiteral("Every Day · 🔥 1 in a row · 1× done"));
        QCOMPARE(must(read, QStringLiteral("goalMark"))->property("name").toString(), QStringLiteral("checkmark.circle.fill"));
        QVERIFY(!QmlHost::find(read, QStringLiteral("didItButton")));

        press(gym, QStringLiteral("notYetButton"));
        QCOMPARE(must(gym, QStringLiteral("goalMark"))->property("name").toString(), QStringLiteral("xmark.circle.fill"));
        QCOMPARE(textOf(must(gym, QStringLiteral("goalSummary"))), QStringLiteral("Every Week · 🔥 0 in a row · 0× done"));
        QCOMPARE(world.haptics->played, (QStringList{"success", "warning"}));

        // Undo this week brings the buttons back; no haptic.
        press(gym, QStringLiteral("goalMenuButton"));
        menuShown();
        QCOMPARE(textOf(must(QStringLiteral("undoGoalAction"))), QStringLiteral("Undo this week"));
        host.tap(host.find(QStringLiteral("undoGoalAction")));
        QTRY_VERIFY(must(gym, QStringLiteral("notYetButton")));
        QVERIFY(store.data().goals[1].checkIns.isEmpty());
        QCOMPARE(world.haptics->played.size(), 2);

        // Delete goes at once, without asking.
        menuAction(read, QStringLiteral("deleteGoalAction"));
        QTRY_COMPARE(store.data().goals.size(), 1);
        QCOMPARE(store.data().goals[0].title, QStringLiteral("Gym"));
        QCOMPARE(textOf(must(QStringLiteral("goalsHeader"))), QStringLiteral("My goals · 1"));
    }

    // Cancel keeps the typed title; a title of blanks or line breaks is never offered, and
    // should one reach add() it is not reported as added.
    void sheetFields() {
        ProblemStore store(user);
        PersonalGoalsModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setStore(&store);
        QCOMPARE(m.newPeriod(), QStringLiteral("day"));
        QCOMPARE(m.periods(), (QStringList{"day", "week", "month"}));
        for (const QString &blank : {QStringLiteral(" \t "), QStringLiteral("\n\n"), QStringLiteral(" \r\n ")}) {
            m.setNewTitle(blank);
            QVERIFY(!m.canAdd());
            QVERIFY(!m.add());
        }
        QVERIFY(store.data().goals.isEmpty());
        QVERIFY(world.haptics->played.isEmpty());
        QCOMPARE(m.newTitle(), QStringLiteral(" \r\n "));  // kept for the user to fix

        QVERIFY(host.show(QStringLiteral("GoalCardPreview.qml"), {{"store", QVariant::fromValue(&store)}, {"card", "goals"}}));
        QQuickItem *card = must(QStringLiteral("personalGoalsCard"));
        press(host.window->contentItem(), QStringLiteral("newGoalButton"));
        popup(QStringLiteral("addGoalSheet"), true);
        must(QStringLiteral("goalTitleField"))->forceActiveFocus();
        for (const char c : QByteArray("Call"))
            QTest::keyClick(host.window.get(), c);
        press(host.window->contentItem(), QStringLiteral("period_month"));
        popup(QStringLiteral("addGoalSheet"), true);
        press(host.window->contentItem(), QStringLiteral("sheetCancel"));
        QTRY_VERIFY(!card->property("showAdd").toBool());
        popup(QStringLiteral("addGoalSheet"), false);
        press(host.window->contentItem(), QStringLiteral("newGoalButton"));
        popup(QStringLiteral("addGoalSheet"), true);
        QCOMPARE(textOf(must(QStringLiteral("goalTitleField"))), QStringLiteral("Call"));
        QVERIFY(store.data().goals.isEmpty());
        auto *model = qobject_cast<PersonalGoalsModel *>(card->property("model").value<QObject *>());
        QCOMPARE(model->newPeriod(), QStringLiteral("month"));
    }

    // A new day brings the question back while yesterday's answer still counts.
    void followsTheClock() {
        ProblemStore store(user);
        store.addGoal(QStringLiteral("Stretch"), GoalPeriod::Day);
        store.checkInGoal(store.data().goals[0].id, true);
        PersonalGoalsModel m;
        m.setStore(&store);
        QCOMPARE(m.index(0).data(PersonalGoalsModel::AnswerRole).toInt(), int(PersonalGoalsModel::Done));
        StoreFixture::setNow(TabWorld::at(1, 9));
        m.reevaluate();
        QCOMPARE(m.index(0).data(PersonalGoalsModel::AnswerRole).toInt(), int(PersonalGoalsModel::None));
        QCOMPARE(m.index(0).data(PersonalGoalsModel::SummaryRole).toString(),
                 QStringLiteral("Every Day · 🔥 1 in a row · 1× done"));
        // An id that is gone changes nothing.
        m.didIt(QUuid::createUuid().toString());
        QCOMPARE(store.data().goals[0].checkIns.size(), 1);
    }
};

int main(int argc, char **argv) {
    TabWorld::setUpProcess();
    QGuiApplication app(argc, argv);
    TestPersonalGoals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_personalgoals.moc"
