// The savings goal card and its editor on a real store: creating a goal through the editor,
// answering this week, undoing, editing and removing it, all by tapping the screen; and the
// editor's loading, validation and saving rules.
#include "ProblemsTabFixture.h"
#include "QmlHost.h"
#include "goals/SavingsCardModel.h"

#include <QGuiApplication>
#include <QQmlProperty>

using namespace problems;
using namespace goals;

namespace {
const QString user = QStringLiteral("local-5A71C000-0000-4000-8000-0000000000B2");
}  // namespace

// Tests drive the goal card from both ends: taps and key presses go in through the window, and the
// results are read back from the screen's objects and from the ProblemStore that each test creates
// for itself. The first two tests use the preview screen; the last one works on a
// SavingsEditorModel directly, without a window. init() gives each test a new world before its
// store is built, and the haptics and pending notifications recorded there are compared as exact
// lists or counts, so an extra effect breaks a test as surely as a missing one.
class TestSavingsCard : public QObject {
    Q_OBJECT
    TabWorld world;
    // The goal cards are shown in the development module's preview of them.
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Dev/")};

    // QTRY_VERIFY2 polls until the item appears and on failure runs a bare return, which does not
    // compile in a function that returns a pointer. The lambda gives it a void function to leave.
    // After a timeout the failure is recorded and null comes back, which is why press() and type()
    // check the item before using it.
    QQuickItem *must(const QString &name) {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY2((item = host.find(name)), qPrintable(name)); }();
        return item;
    }
    // Taps a kit button and waits until its action has run.
    void press(const QString &name) {
        // A failed QVERIFY in here leaves this helper, not the test that called it, so the test
        // runs on to its next step with the failure already recorded.
        QQuickItem *item = must(name);
        QVERIFY(item);
        QVERIFY2(host.press(item), qPrintable(name));
    }
    void type(const QString &field, const QString &text) {
        QQuickItem *item = must(field);
        QVERIFY(item);
        // Key events go to the window, which hands them to the item with focus, so focus has to
        // come first.
        item->forceActiveFocus();
        // Selecting everything makes the first typed character replace the old text. An empty text
        // has no such character, so the selection is deleted with Backspace instead.
        QTest::keyClick(host.window.get(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(host.window.get(), Qt::Key_Backspace);
        // One key click per character lets the field accept or refuse each of them, as it would
        // with a person typing. The text has to fit in Latin-1; the euro sign, for one, does not.
        for (const char c : text.toLatin1())
            QTest::keyClick(host.window.get(), c);
    }
    // A missing item reads as an empty text, so comparing with a non-empty text also checks that
    // the item is there.
    static QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    SavingsCardModel *cardModel(QQuickItem *card) {
        return qobject_cast<SavingsCardModel *>(card->property("model").value<QObject *>());
    }
    void closed(const QString &popup) {
        // The popup is looked up by object name among the window's QObject children and has to
        // exist even when closed. Its visible property is polled because it can stay true for a
        // while after the card has dropped showEditor.
        QObject *p = host.window->findChild<QObject *>(popup);
        QVERIFY2(p, qPrintable(popup));
        QTRY_VERIFY(!p->property("visible").toBool());
    }

private slots:
    void initTestCase() { host.setUpProcess(this); }
    void init() { world.setUp(); }
    // Runs after each test, failed ones included. The test's store was a local and is already
    // gone; the host is finished next and the world goes last, the reverse of the order in which
    // they were set up.
    void cleanup() {
        host.finish();
        world.tearDown();
    }

    // From the invitation through the editor to a goal, then the week's answer both ways.
    void createAndAnswer() {
        ProblemStore store(user);
        QVERIFY(host.show(QStringLiteral("GoalCardPreview.qml"), {{"store", QVariant::fromValue(&store)}}));
        QQuickItem *card = must(QStringLiteral("savingsGoalCard"));
        // The card shows either the invitation or the goal's content, depending on whether the
        // store holds a goal; this store is still empty.
        QVERIFY(host.find(QStringLiteral("savingsInvite")));
        QVERIFY(!host.find(QStringLiteral("savingsGoalContent")));

        press(QStringLiteral("savingsInvite"));
        QVERIFY(card->property("showEditor").toBool());
        QQuickItem *editor = must(QStringLiteral("savingsEditor"));
        QVERIFY(editor);
        // QQmlProperty::read follows the dotted path into the model, which QObject::property()
        // would not do.
        QCOMPARE(QQmlProperty::read(editor, "model.title").toString(), QStringLiteral("New saving goal"));
        QCOMPARE(textOf(host.find(QStringLiteral("saveGoalButton"))), QStringLiteral("Start saving"));
        QCOMPARE(textOf(host.find(QStringLiteral("amountField"))), QStringLiteral("10"));
        // There is an amount but no target yet, so there is no number of weeks to tell.
        QCOMPARE(textOf(host.find(QStringLiteral("periodsHint"))), QString());
        QCOMPARE(textOf(host.find(QStringLiteral("reminderNote"))),
                 QStringLiteral("Every Sunday at 19:00 you get a reminder to say if you saved this week."));

        // The hint's line is kept while it is empty: typing the total moves no button.
        QQuickItem *save = must(QStringLiteral("saveGoalButton"));
        const auto saveY = [&] {  // in the form, which scrolls to the field in use
            host.drawFrame();
            return save->y();
        };
        const qreal y = saveY();
        type(QStringLiteral("nameField"), QStringLiteral("  bike "));
        type(QStringLiteral("targetField"), QStringLiteral("300"));
        // 300 divided by the preset 10 gives 30 weeks. The euro sign is the preset currency, as
        // the dollar is picked two steps later.
        QCOMPARE(textOf(must(QStringLiteral("periodsHint"))), QStringLiteral("That's about 30 weeks of saving €10."));
        QCOMPARE(saveY(), y);
        press(QStringLiteral("currency_1"));
        press(QStringLiteral("saveGoalButton"));

        QTRY_VERIFY(!card->property("showEditor").toBool());
        closed(QStringLiteral("savingsEditorSheet"));
        QVERIFY(store.data().savings);
        // The spaces typed around the name are gone: saving trims it.
        QCOMPARE(store.data().savings->name, QStringLiteral("bike"));
        QCOMPARE(store.data().savings->currency, QStringLiteral("$"));
        QCOMPARE(store.data().savings->target, std::optional<double>(300));
        // The light tick comes from picking the currency and the success from saving; opening the
        // editor and typing play nothing.
        QCOMPARE(world.haptics->played, (QStringList{"light", "success"}));
        // Saving the goal leaves exactly one notification waiting, the reminder that the editor's
        // note announced.
        QCOMPARE(world.fx.notifications->pending().size(), 1);

        QCOMPARE(textOf(must(QStringLiteral("savingsHeadline"))), QStringLiteral("Save $10 every week"));
        QCOMPARE(textOf(host.find(QStringLiteral("savingsFor"))), QStringLiteral("For: bike"));
        QCOMPARE(textOf(host.find(QStringLiteral("savingsQuestion"))), QStringLiteral("Did you save $10 this week?"));
        QCOMPARE(textOf(host.find(QStringLiteral("notSavedButton"))), QStringLiteral("Not this week"));
        QCOMPARE(textOf(host.find(QStringLiteral("percentText"))), QStringLiteral("0%"));
        QCOMPARE(host.find(QStringLiteral("progressBar"))->width(), 8.0);  // the stub

        // Cleared so that the comparison further down sees the haptics of the answers alone.
        world.haptics->played.clear();
        press(QStringLiteral("savedButton"));
        QCOMPARE(textOf(must(QStringLiteral("savingsAnswer"))), QStringLiteral("Saved $10 this week"));
        QCOMPARE(textOf(host.find(QStringLiteral("undoSavingsButton"))), QStringLiteral("Undo"));
        // One yes to a goal of 10 gives a total of $10, a streak of 1 and a count of 1, and the
        // progress text sets the same total against the target of 300.
        QCOMPARE(textOf(host.find(QStringLiteral("totalStatValue"))), QStringLiteral("$10"));
        QCOMPARE(textOf(host.find(QStringLiteral("streakStatValue"))), QStringLiteral("1"));
        QCOMPARE(textOf(host.find(QStringLiteral("streakStatLabel"))), QStringLiteral("Weeks in a row"));
        QCOMPARE(textOf(host.find(QStringLiteral("timesStatValue"))), QStringLiteral("1"));
        QCOMPARE(textOf(host.find(QStringLiteral("progressText"))), QStringLiteral("$10 of $300"));
        // The history has eight cells counted from 0, so cell 7 is the last one and stands for the
        // current week. QColor made from a plain RGB number is opaque, so the alpha matches too.
        QCOMPARE(host.find(QStringLiteral("historyCell7"))->property("color").value<QColor>(), QColor(0x34D399));
        QVERIFY(!host.find(QStringLiteral("savingsQuestion")));

        press(QStringLiteral("undoSavingsButton"));
        QVERIFY(must(QStringLiteral("savingsQuestion")));
        // Undo takes the check-in out of the store rather than adding a second one that cancels
        // it.
        QVERIFY(store.data().savings->checkIns.isEmpty());

        press(QStringLiteral("notSavedButton"));
        QCOMPARE(textOf(must(QStringLiteral("savingsAnswer"))), QStringLiteral("Not saved this week"));
        QCOMPARE(textOf(host.find(QStringLiteral("undoSavingsButton"))), QStringLiteral("Change"));
        // A no is an answer too: it replaces the question and can be changed, but adds nothing to
        // the total or to the times saved.
        QCOMPARE(textOf(host.find(QStringLiteral("totalStatValue"))), QStringLiteral("$0"));
        QCOMPARE(textOf(host.find(QStringLiteral("timesStatValue"))), QStringLiteral("0"));
        // Yes gave the success and no gave the warning; the undo between them was silent.
        QCOMPARE(world.haptics->played, (QStringList{"success", "warning"}));
        press(QStringLiteral("undoSavingsButton"));
        QVERIFY(must(QStringLiteral("savingsQuestion")));
    }

    // The menu edits through the editor and removes only after the confirmation.
    void editAndRemove() {
        ProblemStore store(user);
        store.setSavingsGoal(QStringLiteral("Phone"), 12.5, GoalPeriod::Week, QStringLiteral("€"), 300);
        // This check-in is here so that the change of period further down has a history to clear.
        store.checkInSavings(true);
        QVERIFY(host.show(QStringLiteral("GoalCardPreview.qml"), {{"store", QVariant::fromValue(&store)}}));
        QQuickItem *card = must(QStringLiteral("savingsGoalCard"));

        press(QStringLiteral("savingsMenuButton"));
        // The menu has to be fully open before its entry is tapped.
        QVERIFY(host.waitOpened(QStringLiteral("savingsMenu")));
        host.tap(must(QStringLiteral("editGoalAction")));
        QTRY_VERIFY(card->property("showEditor").toBool());
        QVERIFY(host.waitOpened(QStringLiteral("savingsEditorSheet")));
        QCOMPARE(textOf(must(QStringLiteral("saveGoalButton"))), QStringLiteral("Save changes"));
        QCOMPARE(textOf(host.find(QStringLiteral("amountField"))), QStringLiteral("12.5"));
        QCOMPARE(textOf(host.find(QStringLiteral("targetField"))), QStringLiteral("300"));
        // 300 / 12.5 = 24. Switching to months below keeps the number and changes the unit,
        // because the amount is now per month.
        QCOMPARE(textOf(host.find(QStringLiteral("periodsHint"))), QStringLiteral("That's about 24 weeks of saving €12.5."));
        press(QStringLiteral("period_month"));
        QCOMPARE(textOf(host.find(QStringLiteral("amountLabel"))), QStringLiteral("Every month I save"));
        QCOMPARE(textOf(host.find(QStringLiteral("periodsHint"))), QStringLiteral("That's about 24 months of saving €12.5."));
        QCOMPARE(textOf(host.find(QStringLiteral("reminderNote"))),
                 QStringLiteral("On the 28th of every month at 19:00 you get a reminder to say if you saved this month."));
        // The field refuses a second separator; a lone one is no amount yet and disables saving.
        type(QStringLiteral("amountField"), QStringLiteral("1.2.3"));
        // The keys 1 . 2 . 3 arrive one at a time; the second point is dropped and the 3 after it
        // is still taken, which leaves 1.23.
        QCOMPARE(textOf(host.find(QStringLiteral("amountField"))), QStringLiteral("1.23"));
        type(QStringLiteral("amountField"), QStringLiteral("."));
        QVERIFY(!must(QStringLiteral("saveGoalButton"))->isEnabled());
        QCOMPARE(textOf(host.find(QStringLiteral("periodsHint"))), QString());
        type(QStringLiteral("amountField"), QStringLiteral("40"));
        type(QStringLiteral("targetField"), QStringLiteral("0"));
        press(QStringLiteral("saveGoalButton"));
        QTRY_VERIFY(!card->property("showEditor").toBool());
        // A new period starts a new history; no target is kept.
        QCOMPARE(store.data().savings->effectivePeriod(), GoalPeriod(GoalPeriod::Month));
        QVERIFY(store.data().savings->checkIns.isEmpty());
        // A target of 0 is stored as no target at all, so the card leaves out its progress part
        // below.
        QCOMPARE(store.data().savings->target, std::nullopt);
        QCOMPARE(textOf(must(QStringLiteral("savingsHeadline"))), QStringLiteral("Save €40 every month"));
        QVERIFY(!host.find(QStringLiteral("savingsProgress")));
        QCOMPARE(textOf(host.find(QStringLiteral("savingsFootnote"))),
                 QStringLiteral("Last 8 months · green = saved · red = skipped"));

        // Cancel keeps the goal.
        closed(QStringLiteral("savingsEditorSheet"));
        press(QStringLiteral("savingsMenuButton"));
        QVERIFY(host.waitOpened(QStringLiteral("savingsMenu")));
        host.tap(must(QStringLiteral("removeGoalAction")));
        QVERIFY(host.waitOpened(QStringLiteral("removeConfirm")));
        host.tap(must(QStringLiteral("cancelRemoveGoal")));
        QTRY_VERIFY(!card->property("confirmRemove").toBool());
        QVERIFY(store.data().savings);

        press(QStringLiteral("savingsMenuButton"));
        QVERIFY(host.waitOpened(QStringLiteral("savingsMenu")));
        host.tap(must(QStringLiteral("removeGoalAction")));
        QVERIFY(host.waitOpened(QStringLiteral("removeConfirm")));
        host.tap(must(QStringLiteral("confirmRemoveGoal")));
        // Removal takes the goal's reminder with it, which the count of pending notifications
        // below confirms.
        QTRY_VERIFY(!store.data().savings);
        QVERIFY(must(QStringLiteral("savingsInvite")));
        QCOMPARE(world.fx.notifications->pending().size(), 0);
    }

    // Loading copies the goal once; saving trims the name and keeps what the store needs.
    void editorRules() {
        ProblemStore store(user);
        store.setSavingsGoal(QStringLiteral("x"), 40, GoalPeriod::Day, QStringLiteral("£"), std::nullopt);
        store.checkInSavings(true);

        SavingsEditorModel m;
        m.setStore(&store);
        // appear() does the loading, so the store has to be set before it. The goal found there
        // puts the model in editing mode.
        m.appear();
        QVERIFY(m.editing());
        QCOMPARE(m.amountText(), QStringLiteral("40"));
        QCOMPARE(m.targetText(), QString());
        QCOMPARE(m.period(), QStringLiteral("day"));  // kept, though not offered
        QCOMPARE(m.currency(), QStringLiteral("£"));
        QCOMPARE(m.amountLabel(), QStringLiteral("Every day I save"));
        m.setAmountText(QStringLiteral("10,5"));
        m.setTargetText(QStringLiteral("21"));
        // The comma counts as a decimal separator: 21 / 10.5 = 2 days. The hint repeats the amount
        // as it was typed, comma included.
        QCOMPARE(m.hint(), QStringLiteral("That's about 2 days of saving £10,5."));
        m.setName(QStringLiteral(" \t\n "));
        // A second appearance keeps what was typed.
        m.appear();
        QCOMPARE(m.amountText(), QStringLiteral("10,5"));
        m.chooseCurrency(QStringLiteral("£"));  // the same one: still the haptic
        QCOMPARE(world.haptics->played, QStringList{"light"});

        QSignalSpy dismissed(&m, &SavingsEditorModel::dismissRequested);
        m.save();
        QCOMPARE(dismissed.count(), 1);
        // The name held nothing but white space, so trimming leaves an empty name, which is
        // allowed.
        QCOMPARE(store.data().savings->name, QString());
        QCOMPARE(store.data().savings->weeklyAmount, 10.5);
        QCOMPARE(store.data().savings->target, std::optional<double>(21));
        QCOMPARE(store.data().savings->checkIns.size(), 1);  // same period: history kept

        // Zero, a negative, an empty text, the spelled-out infinity and not-a-number, and 1e999,
        // which is more than a double can hold: none is a finite amount above zero.
        for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-2"), QString(), QStringLiteral("inf"),
                                   QStringLiteral("nan"), QStringLiteral("1e999")}) {
            m.setAmountText(bad);
            QVERIFY2(!m.canSave(), qPrintable(bad));
            // save() is called although canSave() is false, because it has to refuse by itself.
            // The dismiss count and the stored amount below stay as the good save left them.
            m.save();
        }
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(store.data().savings->weeklyAmount, 10.5);
    }
};

int main(int argc, char **argv) {
    // Process-wide setup comes before the application object, so that it is in place when
    // QGuiApplication is constructed.
    TabWorld::setUpProcess();
    QGuiApplication app(argc, argv);
    TestSavingsCard test;
    // qExec returns the number of failed tests, which makes the exit code non-zero when something
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savingscard.moc"
