// The kit's bars, sheet, alert, confirmation dialog, stepper, number field and photo picker on a
// real window.
#include "kit/Theme.h"
#include "support/QmlTestHost.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QQuickTextDocument>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes a small QML scene, has the host show it in a phone-sized window, sends it
// mouse, key or input-method events, and then reads back properties, scene positions or pixels.
// Items are found by objectName, so the names set in the scenes and inside the kit's components
// must stay in step with the strings here. Popups open through Qt.callLater or an invoked open,
// and a test waits for them before it touches them. Each test starts with its own scene, but the
// clipboard, the environment and the files in the temporary home folder are shared by the whole
// run.
class TstKitDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the tests; if a check in it fails, no test runs.
    void initTestCase();
    void cleanup();
    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // per row with a fresh scene.
    void sheetRestsOnTheBottomEdge_data();
    void sheetRestsOnTheBottomEdge();
    void sheetPull_data();
    void sheetPull();
    void navBarDrawsItsHairline();
    void barsTakeEveryTap_data();
    void barsTakeEveryTap();
    void topBarHidesWhatLiesUnder();
    void alertOrderAndEmphasis_data();
    void alertOrderAndEmphasis();
    void alertReportsChoiceOrDismissal();
    void linkAlertOffersTheAddressToCopy();
    void confirmationDialog();
    void stepperStepsWithinItsRange();
    void numberInputTakesWhatAPadTypes_data();
    void numberInputTakesWhatAPadTypes();
    void textFieldsStopAtTheirLimit_data();
    void textFieldsStopAtTheirLimit();
    void hintSaysCutWhenTheScreenCutFirst_data();
    void hintSaysCutWhenTheScreenCutFirst();
    void storedLongTextIsKeptWhole();
    void joinedEmojiDrawsWholeWhileTyped_data();
    void joinedEmojiDrawsWholeWhileTyped();
    // Qt Test runs the slots in the order declared here, and the three picker tests depend on it:
    // this one removes the Pictures folder at its end, the next one needs it absent, and the last
    // one creates it again and leaves it behind.
    void photoPickerChoosesSeveralAndStartsFresh();
    void photoPickerStartsAtHomeWithoutPictures();
    void photoPickerOffersOnlyWhatItCanRead();

private:
    // Shows `qml` (an Item with the kit imported) in the phone-sized window.
    QQuickItem *show(const QByteArray &qml);
    // Pulls with the left button from the centre of `from`; a positive `dy` goes down the window,
    // a negative one up.
    void drag(QQuickItem *from, qreal dy);

    // Declared before m_host, so it is destroyed after it: the folder is deleted only once the
    // host and its window are gone.
    QTemporaryDir m_home;
    QmlTestHost m_host{QStringLiteral("qrc:/Brimlow/Kit/")};
};

void TstKitDialogs::initTestCase() {
    // Without a folder the paths below would start at the root of the file system, so the run ends
    // here.
    QVERIFY(m_home.isValid());
    // The picker looks at the home folder: give it an empty one of its own.
    qputenv("HOME", m_home.path().toUtf8());
    // Qt looks up the user's folders, Pictures among them, in a user-dirs.dirs file under this
    // directory. A value inherited from the person running the tests could lead out of the
    // temporary home, while the picker tests expect Pictures directly inside it.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    // Comes after the environment is set, so whatever the process setup reads from it already
    // points at the temporary home.
    m_host.setUpProcess(this);
    kit::Theme::configureAppearance();  // as the app does at start
}

// Runs after every test and every data row, also when a failed check or an early return ended the
// test halfway, so no test has to end its scene itself.
void TstKitDialogs::cleanup() { m_host.finish(); }

// Puts the two imports in front of the scene, so a scene starts directly with its root item. The
// result is that root item; tests check it before they read properties from it.
QQuickItem *TstKitDialogs::show(const QByteArray &qml) {
    return m_host.showQml("import QtQuick\nimport Brimlow.Kit\n" + qml);
}

void TstKitDialogs::drag(QQuickItem *from, qreal dy) {
    QQuickWindow *window = m_host.window.get();
    // The centre is taken once, before the press. The item may move under the pointer during the
    // drag, and following it would distort the distance.
    const QPoint at = QmlTestHost::centre(from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on `dy`; a `dy` of 80 goes
        // 7, 13, 20 and so on up to 80. The 16 ms before each move spread the pull over about 0.2
        // s, like a hand, instead of one jump.
        QTest::mouseMove(window, at + QPoint(0, qRound(dy * i / steps)), 16);
    }
    // Released where the last move ended, so the release adds no distance of its own.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at + QPoint(0, qRound(dy)), 16);
}

// Whatever the detent and however the window's height changes, the card's bottom is the
// window's bottom edge and its top is where the detent puts it.
void TstKitDialogs::sheetRestsOnTheBottomEdge_data() {
    QTest::addColumn<QString>("detents");
    QTest::addColumn<int>("openHeight");
    QTest::addColumn<int>("laterHeight");
    QTest::newRow("large") << "large" << 844 << 600;
    QTest::newRow("medium") << "medium" << 844 << 700;
    // The first detent named is the one the sheet opens at. Here the window also grows while the
    // sheet is up: the card's top goes from 300 in a window of 600 to 450 in one of 900.
    QTest::newRow("medium and large, opens medium") << "medium,large" << 600 << 900;
}

void TstKitDialogs::sheetRestsOnTheBottomEdge() {
    QFETCH(QString, detents);
    QFETCH(int, openHeight);
    QFETCH(int, laterHeight);
    // Turns the row's text into a QML array: medium,large becomes ["medium","large"], and a single
    // name gets its quotes from the two ends.
    const QByteArray list = "[\"" + detents.toUtf8().replace(",", "\",\"") + "\"]";
    QVERIFY(show("Item {\n Sheet { objectName: 'sheet'; detents: " + list
                 + "\n  Component.onCompleted: Qt.callLater(open)\n  Rectangle { objectName: 'body'; anchors.fill: parent; color: 'red' } } }"));
    QQuickWindow *window = m_host.window.get();
    // The first pass gives the window its starting height; the second changes the height with the
    // sheet already up, which has to move and resize the card without a new open.
    for (int height : {openHeight, laterHeight}) {
        window->resize(390, height);
        QQuickItem *card = m_host.waitFor(QStringLiteral("sheetCard"));
        QVERIFY(card);
        const QString first = detents.section(QLatin1Char(','), 0, 0);
        // Despite its name this is the card's height, not its y. In a window of 844 medium is 422
        // high and large 832, so their top edges lie at y 422 and y 12.
        const qreal top = first == QLatin1String("medium") ? qRound(height / 2.0) : height - 12;
        // The card slides in and follows a resize over some frames, so both edges are polled until
        // they arrive. The cast is needed because QCOMPARE takes two values of one type.
        QTRY_COMPARE(card->mapToScene(QPointF(0, card->height())).y(), qreal(height));
        QTRY_COMPARE(card->mapToScene(QPointF(0, 0)).y(), height - top);
        // The content fills the card below the grabber.
        QQuickItem *body = m_host.find(QStringLiteral("body"));
        QVERIFY(body);
        // The card has reached its place by now, so its content must be there too and is compared
        // without waiting.
        QCOMPARE(body->mapToScene(QPointF(0, body->height())).y(), qreal(height));
    }
}

void TstKitDialogs::sheetPull_data() {
    QTest::addColumn<QString>("detents");
    QTest::addColumn<bool>("dismissable");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QString>("outcome");  // "closed" or the detent it rests at
    // This row and the next lie on either side of the distance that closes a sheet: 200 is enough,
    // 80 is not.
    QTest::newRow("long pull closes") << "large" << true << 200 << "closed";
    QTest::newRow("short pull springs back") << "large" << true << 80 << "large";
    // 300 is well past the distance that closes in the first row, so only `dismissable` can be
    // what holds the sheet.
    QTest::newRow("not while work is pending") << "large" << false << 300 << "large";
    QTest::newRow("medium pulled up grows") << "medium,large" << true << -200 << "large";
    QTest::newRow("medium only cannot grow") << "medium" << true << -200 << "medium";
    // Large comes first, so the sheet opens large. The same pull of 200 that closes a sheet with
    // one detent stops at the next lower one here.
    QTest::newRow("large pulled down goes medium") << "large,medium" << true << 200 << "medium";
}

void TstKitDialogs::sheetPull() {
    QFETCH(QString, detents);
    QFETCH(bool, dismissable);
    QFETCH(int, dy);
    QFETCH(QString, outcome);
    const QByteArray list = "[\"" + detents.toUtf8().replace(",", "\",\"") + "\"]";
    // The root counts dismissals, so the test can tell a sheet that closed once from one that
    // reported it twice or reported it while springing back.
    QQuickItem *root = show("Item {\n property int dismissals: 0\n property alias sheet: sheet\n"
                            " Sheet { id: sheet; detents: " + list + "; dismissable: "
                            + (dismissable ? "true" : "false")
                            + "\n  onDismissed: dismissals++\n  Component.onCompleted: Qt.callLater(open) } }");
    QVERIFY(root);
    auto *sheet = root->property("sheet").value<QObject *>();
    // `opened` turns true only when the opening transition has ended. A drag begun earlier would
    // take the centre of a grabber that is still sliding and press beside it.
    QTRY_VERIFY(sheet->property("opened").toBool());
    QQuickItem *grabber = m_host.waitFor(QStringLiteral("sheetGrabber"));
    QVERIFY(grabber);
    drag(grabber, dy);
    // A closed sheet has no resting place to measure, so this outcome is checked by itself and the
    // test ends.
    if (outcome == QLatin1String("closed")) {
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QCOMPARE(root->property("dismissals").toInt(), 1);
        return;
    }
    // Compared without waiting: the detent has to be decided by the time the button is released,
    // while the card may still be moving towards it and is polled below.
    QCOMPARE(sheet->property("detent").toString(), outcome);
    QQuickItem *card = m_host.find(QStringLiteral("sheetCard"));
    // Card heights in the window of 844: half of it, or all but 12. The top edge is then expected
    // at 422 or at 12.
    const qreal top = outcome == QLatin1String("medium") ? 422 : 832;
    QTRY_COMPARE(card->mapToScene(QPointF(0, 0)).y(), 844 - top);
    // Checked after the card has come to rest, so a dismissal sent during the spring back would
    // have been counted.
    QCOMPARE(root->property("dismissals").toInt(), 0);
    QVERIFY(sheet->property("visible").toBool());
}

void TstKitDialogs::navBarDrawsItsHairline() {
    QVERIFY(show("Item { NavBar { width: 390; title: 'Proof log'; showBack: true } }"));
    QQuickItem *line = m_host.find(QStringLiteral("navHairline"));
    QVERIFY(line);
    QCOMPARE(line->height(), 1.0);
    // Maps the bottom of the one-point line. At 44 the line fills the pixel row 43, the last one
    // of the bar.
    QCOMPARE(line->mapToScene(QPointF(0, 1)).y(), 44.0);
    QCOMPARE(line->property("color").value<QColor>(), QColor(0x27, 0x2D, 0x39));
    const QImage frame = m_host.window->grabWindow();
    // The properties above would also be right for a line that something covers, so the drawn
    // frame is read as well: row 43 has the line's colour and row 42 the bar's background.
    QCOMPARE(frame.pixelColor(200, 43), QColor(0x27, 0x2D, 0x39));
    QCOMPARE(frame.pixelColor(200, 42), QColor(0x0E, 0x11, 0x17));
}

// A page scrolls under the bar; a tap anywhere on the bar, its title, tile or trailing
// item included, never reaches the page. Real pointer events through the window.
void TstKitDialogs::barsTakeEveryTap_data() {
    // Each bar is pasted into the scene of the test below, which provides the `page` that the
    // first one names as its backdrop. Each also holds an item called badge, from which the test
    // finds the bar.
    QTest::addColumn<QByteArray>("bar");
    QTest::newRow("top bar") << QByteArray(
        "TopBar { id: bar; width: 390; icon: 'dumbbell.fill'; title: 'Home Gym'; subtitle: 'Calisthenics at home'; backdrop: page\n"
        "  Surface { objectName: 'badge'; implicitWidth: 50; implicitHeight: 36 } }");
    QTest::newRow("navigation bar") << QByteArray(
        "NavBar { id: bar; width: 390; title: 'Food tracker'\n"
        "  Surface { objectName: 'badge'; implicitWidth: 30; implicitHeight: 30 } }");
    // A bar of a screen's own, shielded, with a greyed button on it: the button is no way
    // through either.
    QTest::newRow("bar with a disabled button") << QByteArray(
        "Rectangle { id: bar; width: 390; height: 80; color: Theme.bg; TouchShield {}\n"
        "  PrimaryButton { objectName: 'badge'; x: 16; y: 14; width: 358; text: 'Pick at least one'; enabled: false } }");
}

void TstKitDialogs::barsTakeEveryTap() {
    QFETCH(QByteArray, bar);
    // Scrolled by 300, the page has its MouseArea under the whole bar as well as below it, so a
    // tap that gets through at any of the points would be counted.
    QQuickItem *root = show("Item {\n property int taps: 0\n"
                            " Flickable { id: page; anchors.fill: parent; contentHeight: 2000; contentY: 300\n"
                            "  MouseArea { objectName: 'under'; width: 390; height: 2000; onClicked: taps++ } }\n"
                            + bar + "\n}");
    QVERIFY(root);
    QQuickItem *badge = m_host.find(QStringLiteral("badge"));
    QVERIFY(badge);
    QQuickItem *barItem = badge->parentItem();
    // The badge may sit several containers deep inside the bar. Climbing until the parent is the
    // root gives the bar itself, whose height sets where the taps go.
    while (barItem->parentItem() != root)
        barItem = barItem->parentItem();
    QmlTestHost::settle(m_host.window.get());
    const double h = barItem->height();
    // The lowest height a bar may have; it also keeps the points below apart from each other and
    // inside the bar.
    QVERIFY(h >= 44);
    // Left end, the title's two lines, and close to the top and bottom edges. With a bar 80 high
    // these are (20, 40), (120, 32), (120, 48), (250, 3) and (195, 79).
    const QList<QPointF> onBar{{20, h / 2}, {120, h / 2 - 8}, {120, h / 2 + 8}, {250, 3}, {195, h - 1}};
    for (const QPointF &at : onBar)
        QTest::mouseClick(m_host.window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    m_host.tap(badge);
    QCOMPARE(root->property("taps").toInt(), 0);
    // Just under the bar the page takes the tap; it counts once the taps before it were
    // handled, so a tap on the bar that reached the page would show here as a second one.
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(195, int(h) + 4));
    QTRY_COMPARE(root->property("taps").toInt(), 1);
}

// Tests run on the software renderer, which draws no blur: there the bar's backdrop must
// leave the page's white text under it unreadable (a faint haze at most).
void TstKitDialogs::topBarHidesWhatLiesUnder() {
    QVERIFY(show(R"(Item {
    Rectangle { id: page; anchors.fill: parent; color: Theme.bg
        Text { y: 4; x: 10; text: "READ ME IF YOU CAN"; color: "white"; font.pixelSize: 40; font.weight: Font.Black } }
    TopBar { width: 390; icon: "house.fill"; title: ""; subtitle: ""; backdrop: page }
})"));
    // The bar draws from the page behind it, so the scene has to come to rest before the frame is
    // grabbed.
    QmlTestHost::settle(m_host.window.get());
    const QImage frame = m_host.window->grabWindow();
    // Right of the icon tile, over the lettering: the lightest and darkest pixels differ by
    // no more than a few levels.
    int lightest = 0, darkest = 255 * 3;
    for (int y = 12; y < 50; ++y) {
        for (int x = 70; x < 380; ++x) {
            const QColor c = frame.pixelColor(x, y);
            // The sum of the channels, 0 to 765, serves as brightness. `lightest` starts at the
            // lowest value and `darkest` at the highest, so the first pixel sets both.
            const int sum = c.red() + c.green() + c.blue();
            lightest = std::max(lightest, sum);
            darkest = std::min(darkest, sum);
        }
    }
    // Back to levels of one channel, rounded down: a difference of 20 in the sums gives 6 and
    // passes, 21 gives 7 and fails.
    const int worst = (lightest - darkest) / 3;
    QVERIFY2(worst <= 6, qPrintable(QStringLiteral("text shows through by %1 levels").arg(worst)));
}

// Two short buttons sit side by side with the cancel one on the left; the cancel one is
// bold unless another is marked preferred; long ones stack with the cancel one last.
void TstKitDialogs::alertOrderAndEmphasis_data() {
    QTest::addColumn<QByteArray>("buttons");
    QTest::addColumn<QStringList>("leftToRightOrTopDown");
    QTest::addColumn<QString>("bold");
    // The buttons are listed with cancel last and expected with cancel first, so the alert has to
    // reorder them and not just keep the order given.
    QTest::newRow("cancel bold, on the left")
        << QByteArray("[{text: 'Allow', name: 'allow'}, {text: 'Cancel', name: 'cancel', role: 'cancel'}]")
        << QStringList{"cancel", "allow"} << "cancel";
    QTest::newRow("preferred bold")
        << QByteArray("[{text: 'Create', name: 'create', preferred: true}, {text: 'Cancel', name: 'cancel', role: 'cancel'}]")
        << QStringList{"cancel", "create"} << "create";
    // The stacked order is the reverse case: cancel goes to the end, at the bottom. No button is
    // preferred, so the bold one is still cancel.
    QTest::newRow("long texts stack, cancel last")
        << QByteArray("[{text: 'Turn off strong lock', name: 'off', role: 'destructive'}, {text: 'Keep it on', name: 'keep', role: 'cancel'}]")
        << QStringList{"off", "keep"} << "keep";
}

void TstKitDialogs::alertOrderAndEmphasis() {
    QFETCH(QByteArray, buttons);
    QFETCH(QStringList, leftToRightOrTopDown);
    QFETCH(QString, bold);
    QVERIFY(show("Item { Alert { title: 'Title'; message: 'Message'; buttons: " + buttons
                 + "; Component.onCompleted: Qt.callLater(open) } }"));
    // Each button carries its `name` as objectName, so the expected order doubles as the list of
    // items to look up.
    QQuickItem *first = m_host.waitFor(leftToRightOrTopDown[0]);
    QQuickItem *second = m_host.waitFor(leftToRightOrTopDown[1]);
    QVERIFY(first && second);
    const QPointF a = first->mapToScene(QPointF(0, 0));
    const QPointF b = second->mapToScene(QPointF(0, 0));
    // One test for both layouts: side by side the buttons share a y and x decides, stacked they
    // share an x and y decides.
    QVERIFY2(a.x() < b.x() || a.y() < b.y(), "buttons out of order");
    for (QQuickItem *item : {first, second}) {
        // Any weight above normal counts as bold, so the check holds for semibold too.
        const bool isBold = item->property("font").value<QFont>().weight() > QFont::Normal;
        QCOMPARE(isBold, item->objectName() == bold);
    }
    // Only the stacking row has a destructive button, and that one must be red.
    if (leftToRightOrTopDown[0] == QLatin1String("off"))
        QCOMPARE(first->property("color").value<QColor>(), QColor(0xF8, 0x71, 0x71));
}

void TstKitDialogs::alertReportsChoiceOrDismissal() {
    // Chosen and dismissed write to one log that is never emptied. Comparing all of it after each
    // closing shows that a closing reported exactly one thing, in order.
    QQuickItem *root = show(R"(Item {
    property string log
    property alias alert: alert
    Alert {
        id: alert
        objectName: "nameAlert"
        title: "New section"
        hasField: true
        fieldPlaceholder: "Name"
        buttons: [{ text: "Create", name: "create" }, { text: "Cancel", name: "cancel", role: "cancel" }]
        onChosen: (name) => log += name + ":" + fieldText + ";"
        onDismissed: log += "dismissed;"
        Component.onCompleted: Qt.callLater(open)
    }
})");
    QVERIFY(root);
    auto *alert = root->property("alert").value<QObject *>();
    QQuickItem *field = m_host.waitFor(QStringLiteral("nameAlertField"));
    QVERIFY(field);
    // Nothing has tapped the field: the alert must give it the focus itself, or the keys below
    // would go nowhere.
    QTRY_VERIFY(field->hasActiveFocus());
    for (char c : {'G', 'y', 'm'})
        QTest::keyClick(m_host.window.get(), c);
    // Return in the field acts as the button that is not the cancel one.
    QTest::keyClick(m_host.window.get(), Qt::Key_Return);
    QTRY_VERIFY(!alert->property("visible").toBool());
    QCOMPARE(root->property("log").toString(), QStringLiteral("create:Gym;"));

    QMetaObject::invokeMethod(alert, "open");
    QTRY_VERIFY(alert->property("opened").toBool());
    // Escape counts as a dismissal and not as the cancel button, although the alert has one; the
    // log must gain "dismissed;" and no name.
    QTest::keyClick(m_host.window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!alert->property("visible").toBool());
    QCOMPARE(root->property("log").toString(), QStringLiteral("create:Gym;dismissed;"));

    QMetaObject::invokeMethod(alert, "open");
    QQuickItem *cancel = m_host.waitFor(QStringLiteral("cancel"));
    QVERIFY(cancel);
    m_host.tap(cancel);
    QTRY_VERIFY(!alert->property("visible").toBool());
    // Cancel is a choice like any other and reports its name. The field text still reads Gym, so
    // opening the alert again does not clear what was typed.
    QCOMPARE(root->property("log").toString(), QStringLiteral("create:Gym;dismissed;cancel:Gym;"));
}

// The address shows selected in a field that cannot be edited; "Copy" puts it on the
// clipboard and closes the alert.
void TstKitDialogs::linkAlertOffersTheAddressToCopy() {
    QQuickItem *root = show(R"(Item {
    property alias alert: alert
    LinkAlert { id: alert; Component.onCompleted: Qt.callLater(show, "https://steadfell.example") }
})");
    QVERIFY(root);
    auto *alert = root->property("alert").value<QObject *>();
    QQuickItem *field = m_host.waitFor(QStringLiteral("linkAlertField"));
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("https://steadfell.example"));
    // The selection is waited for, since it may be made only once the alert is up; the text above
    // is there from the start.
    QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("https://steadfell.example"));
    // With everything selected, one key in an editable field would replace the whole address.
    QTest::keyClick(m_host.window.get(), 'x');
    QCOMPARE(field->property("text").toString(), QStringLiteral("https://steadfell.example"));
    // The clipboard keeps its content between tests. Emptied first, it can hold the address
    // afterwards only if the button put it there.
    QGuiApplication::clipboard()->clear();
    m_host.tap(m_host.waitFor(QStringLiteral("linkAlertCopy")));
    QTRY_VERIFY(!alert->property("visible").toBool());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://steadfell.example"));
}

void TstKitDialogs::confirmationDialog() {
    QQuickItem *root = show(R"(Item {
    property string log
    property alias dialog: dialog
    ConfirmationDialog {
        id: dialog
        title: "Log out?"
        actions: [{ text: "Log out", name: "logout", role: "destructive" }]
        onChosen: (name) => log += name + ";"
        onDismissed: log += "dismissed;"
        Component.onCompleted: Qt.callLater(open)
    }
})");
    QVERIFY(root);
    auto *dialog = root->property("dialog").value<QObject *>();
    QQuickItem *action = m_host.waitFor(QStringLiteral("logout"));
    QVERIFY(action);
    QCOMPARE(action->property("color").value<QColor>(), QColor(0xF8, 0x71, 0x71));
    // It sits on the bottom edge.
    QQuickItem *cancel = m_host.waitFor(QStringLiteral("confirmCancel"));
    // The bottom of the cancel button is 16 above the edge of the 844-high window.
    QCOMPARE(cancel->mapToScene(QPointF(0, cancel->height())).y(), 844.0 - 16);
    m_host.tap(action);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // A point far above the dialog. Tapping there closes it as a dismissal.
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(195, 100));  // outside
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // The first closing logged only the choice and the second only the dismissal; a choice that
    // also dismissed would add a word in between.
    QCOMPARE(root->property("log").toString(), QStringLiteral("logout;dismissed;"));
}

void TstKitDialogs::stepperStepsWithinItsRange() {
    // The stepper does not keep the number: it reports the new one, the screen stores it, and the
    // binding hands it back. Each tap therefore starts from what the screen accepted.
    QQuickItem *root = show(R"(Item {
    property real servings: 19
    Stepper {
        from: 0.5; to: 20; stepSize: 0.5
        value: parent.servings
        text: value + " servings"
        onStepped: (v) => parent.servings = v
    }
})");
    QVERIFY(root);
    QQuickItem *plus = m_host.find(QStringLiteral("stepperPlus"));
    QQuickItem *minus = m_host.find(QStringLiteral("stepperMinus"));
    QVERIFY(plus && minus);
    // Acts at once, stops at the top end.
    for (int i = 0; i < 3; ++i)
        m_host.tap(plus);
    // From 19 the three taps give 19.5, 20 and again 20: the third finds the upper end and changes
    // nothing.
    QCOMPARE(root->property("servings").toDouble(), 20.0);
    QCOMPARE(m_host.text(QStringLiteral("stepperValue")), QStringLiteral("20 servings"));
    root->setProperty("servings", 1.2);  // off the grid: the next step lands on it
    m_host.tap(minus);
    // 1.2 less 0.5 is 0.7, and the nearest half to that is 0.5. Merely dropping to the next grid
    // point below 1.2 would have given 1.0.
    QCOMPARE(root->property("servings").toDouble(), 0.5);
    m_host.tap(minus);
    // Already at the lower end, so a further tap leaves it there.
    QCOMPARE(root->property("servings").toDouble(), 0.5);
}

void TstKitDialogs::photoPickerChoosesSeveralAndStartsFresh() {
    const QString pictures = m_home.path() + QStringLiteral("/Pictures");
    QVERIFY(QDir().mkpath(pictures + QStringLiteral("/Trip")));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int i = 1; i <= 8; ++i)
        QVERIFY(image.save(pictures + QStringLiteral("/p%1.jpg").arg(i)));
    // A file that is no picture, empty on purpose: the picker goes by its kind and must not list
    // it.
    QFile(pictures + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    QQuickItem *root = show(R"(Item {
    property var urls: []
    property alias picker: picker
    PhotoPicker { id: picker; onPicked: (list) => urls = list }
})");
    QVERIFY(root);
    auto *picker = root->property("picker").value<QObject *>();
    // The second round repeats everything on the same picker, so a selection left over from the
    // first would show up in the empty check or shift the order.
    for (int round = 0; round < 2; ++round) {
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("folder").toUrl(), QUrl::fromLocalFile(pictures));
        QVERIFY(picker->property("selection").toList().isEmpty());
        QVERIFY(m_host.waitFor(QStringLiteral("pickerCell_Trip")));
        QVERIFY(!m_host.find(QStringLiteral("pickerCell_notes.txt")));
        // Seven taps, six kept: the picker holds no more than its limit.
        for (int i : {3, 1, 2, 4, 5, 6, 7}) {
            QQuickItem *cell = m_host.waitFor(QStringLiteral("pickerCell_p%1.jpg").arg(i));
            QVERIFY(cell);
            m_host.tap(cell);
        }
        QCOMPARE(picker->property("selection").toList().size(), 6);
        m_host.tap(m_host.find(QStringLiteral("pickerAdd")));
        QTRY_COMPARE(root->property("urls").toList().size(), 6);
        const QVariantList urls = root->property("urls").toList();
        // The photos come in the order they were tapped, not by name: p3 was first and p6 sixth.
        // The seventh tap, p7, was refused and did not push out an earlier one.
        QCOMPARE(QUrl(urls.first().toString()).toLocalFile(), pictures + QStringLiteral("/p3.jpg"));
        QCOMPARE(QUrl(urls.last().toString()).toLocalFile(), pictures + QStringLiteral("/p6.jpg"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        // Emptied so that the wait for six photos in the second round cannot be met by those of
        // the first.
        root->setProperty("urls", QVariantList());
    }
    // A folder opens with a tap, and the bar goes back up.
    QMetaObject::invokeMethod(picker, "open");
    QTRY_VERIFY(picker->property("opened").toBool());
    m_host.tap(m_host.waitFor(QStringLiteral("pickerCell_Trip")));
    QTRY_COMPARE(picker->property("folder").toUrl(), QUrl::fromLocalFile(pictures + QStringLiteral("/Trip")));
    m_host.tap(m_host.waitFor(QStringLiteral("pickerUp")));
    QTRY_COMPARE(picker->property("folder").toUrl(), QUrl::fromLocalFile(pictures));
    // The next test needs a home without this folder.
    QDir(pictures).removeRecursively();
}

void TstKitDialogs::photoPickerStartsAtHomeWithoutPictures() {
    // States what the test rests on, so a folder left over shows up here and not as a puzzling
    // wrong start folder below.
    QVERIFY(!QDir(m_home.path() + QStringLiteral("/Pictures")).exists());
    QQuickItem *root = show("Item { property alias picker: picker\n PhotoPicker { id: picker } }");
    QVERIFY(root);
    auto *picker = root->property("picker").value<QObject *>();
    QMetaObject::invokeMethod(picker, "open");
    QTRY_VERIFY(picker->property("opened").toBool());
    // homePath reads HOME, which is the temporary folder set at the start.
    QCOMPARE(picker->property("folder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
}

// Only kinds an installed plug-in decodes are listed (a HEIC file is not, unless a plug-in
// reads it); a listed file whose content cannot be read shows as such, cannot be chosen and
// prints nothing.
void TstKitDialogs::photoPickerOffersOnlyWhatItCanRead() {
    const QString pictures = m_home.path() + QStringLiteral("/Pictures");
    // removeRecursively also succeeds when the folder does not exist, so this gives an empty
    // Pictures whether or not one was left behind.
    QVERIFY(QDir(pictures).removeRecursively() && QDir().mkpath(pictures));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(pictures + QStringLiteral("/good.png")));
    // Which formats can be read depends on the plug-ins installed with Qt, so the webp and heic
    // expectations follow this list and the test holds on either kind of machine.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    if (readable.contains("webp"))
        QVERIFY(image.save(pictures + QStringLiteral("/good.webp")));
    for (const char *name : {"broken.jpg", "shot.heic"}) {
        QFile f(pictures + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text under a picture's name: the suffix gets broken.jpg listed, and only reading
        // its content shows that it is no picture.
        f.write("not a picture at all");
    }

    QQuickItem *root = show("Item { property alias picker: picker\n PhotoPicker { id: picker } }");
    QVERIFY(root);
    auto *picker = root->property("picker").value<QObject *>();
    QMetaObject::invokeMethod(picker, "open");
    QTRY_VERIFY(picker->property("opened").toBool());
    QVERIFY(m_host.waitFor(QStringLiteral("pickerCell_good.png")));
    QVERIFY(m_host.waitFor(QStringLiteral("pickerCell_broken.jpg")));
    if (readable.contains("webp"))
        QVERIFY(m_host.waitFor(QStringLiteral("pickerCell_good.webp")));
    // Checks both ways: listed if heic can be read, absent if not. The other cells were waited for
    // first, so an absent one is not merely late.
    QCOMPARE(m_host.find(QStringLiteral("pickerCell_shot.heic")) != nullptr, readable.contains("heic"));

    QQuickItem *broken = m_host.find(QStringLiteral("pickerCell_broken.jpg"));
    // Whether a file can be read is known only after an attempt to load it, hence the wait.
    QTRY_VERIFY(broken->property("unreadable").toBool());
    QVERIFY(!m_host.find(QStringLiteral("pickerCell_good.png"))->property("unreadable").toBool());
    // The broken one is tapped first. Had it been accepted, the selection would hold two entries
    // and begin with the wrong one.
    m_host.tap(broken);
    m_host.tap(m_host.find(QStringLiteral("pickerCell_good.png")));
    QTRY_COMPARE(picker->property("selection").toList().size(), 1);
    QVERIFY(picker->property("selection").toList().first().toString().endsWith(QStringLiteral("good.png")));
}


// A number field takes what a phone's number pad types, key by key: digits and, in a decimal
// field, one separator ("." or ","); letters, signs, blanks and a second separator never enter.
void TstKitDialogs::numberInputTakesWhatAPadTypes_data() {
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << true << "1234567890" << "1234567890";
    QTest::newRow("point") << true << "12.5" << "12.5";
    QTest::newRow("comma") << true << "12,5" << "12,5";
    QTest::newRow("separator first") << true << ".5" << ".5";
    QTest::newRow("letter between digits") << true << "2x0" << "20";
    QTest::newRow("letters only") << true << "abc" << "";
    // Only the refused key is lost, not what follows: the second point is dropped and the 3 still
    // enters, giving 1.23.
    QTest::newRow("second separator") << true << "1.2.3" << "1.23";
    QTest::newRow("comma then point") << true << "1,2.3" << "1,23";
    QTest::newRow("sign") << true << "-3" << "3";
    // 1e3 is a valid number to most parsers, but a number pad has no such key, so the letter is
    // refused and the digits close up to 13.
    QTest::newRow("exponent") << true << "1e3" << "13";
    QTest::newRow("blanks") << true << " 4 2 " << "42";
    QTest::newRow("whole digits") << false << "175" << "175";
    // A whole-number field drops both kinds of separator and keeps the digits, so 17.5,0 becomes
    // 1750.
    QTest::newRow("whole refuses a separator") << false << "17.5,0" << "1750";
    QTest::newRow("whole refuses letters") << false << "2x0cm" << "20";
}

void TstKitDialogs::numberInputTakesWhatAPadTypes() {
    QFETCH(bool, decimal);
    QFETCH(QString, typed);
    QQuickItem *root = show(QByteArray("Item { NumberInput { objectName: 'field'; width: 300; decimal: ")
                            + (decimal ? "true" : "false") + " } }");
    QVERIFY(root);
    QQuickItem *field = m_host.find(QStringLiteral("field"));
    QVERIFY(field);
    m_host.tap(field);
    QTRY_VERIFY(field->hasActiveFocus());
    // One key event per character, since each key is accepted or refused by itself. The rows hold
    // only ASCII, so nothing is lost in the conversion.
    for (const char c : typed.toLatin1())
        QTest::keyClick(m_host.window.get(), c);
    // QTEST compares with the `shown` column of the current row directly.
    QTEST(field->property("text").toString(), "shown");
}

namespace {
// Sends one key per byte, so `text` must be plain ASCII; an emoji would arrive as several broken
// keys and has to go through a paste or an input method event.
void typeText(QWindow *window, const char *text) {
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}
}  // namespace

// A field of at most 10 characters, as each kit field and the alert's field have it: a paste
// is cut to what fits at a character's end and the field says so; typing past the limit is
// refused and the counter shows the limit reached; what the screen heard is the cut text.
void TstKitDialogs::textFieldsStopAtTheirLimit_data() {
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QString>("input");  // the text control's name
    QTest::newRow("one line") << QByteArray(
        "Item { property string heard\n"
        "  FieldInput { objectName: 'field'; width: 300; maxCharacters: 10; onTextEdited: parent.heard = text } }")
                              << "field";
    QTest::newRow("several lines") << QByteArray(
        "Item { property string heard\n"
        "  FieldArea { width: 300; maxCharacters: 10; textArea.objectName: 'area'; onTextChanged: parent.heard = text } }")
                                   << "area";
    // The alert names its field after itself: objectName alert gives alertField.
    QTest::newRow("alert") << QByteArray(
        "Item { id: root; property string heard\n"
        "  Alert { objectName: 'alert'; title: 'Name'; hasField: true; fieldMaxCharacters: 10\n"
        "    onFieldTextChanged: root.heard = fieldText; buttons: [{ text: 'OK', name: 'ok' }]\n"
        "    Component.onCompleted: Qt.callLater(open) } }")
                           << "alertField";
}

void TstKitDialogs::textFieldsStopAtTheirLimit() {
    QFETCH(QByteArray, qml);
    QFETCH(QString, input);
    QQuickItem *root = show(qml);
    QVERIFY(root);
    QQuickItem *field = m_host.waitFor(input);
    QVERIFY(field);
    m_host.tap(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QQuickWindow *window = m_host.window.get();

    // One character to the reader, but four people held together by three joiners, which is 11
    // UTF-16 units. A limit that counted units, or cut between them, would fail here.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    typeText(window, "ab");
    // Far longer than the limit, so the cut has to cope with a huge paste as well as choose the
    // right place.
    QGuiApplication::clipboard()->setText(family.repeated(5) + QString(100000, QLatin1Char('x')));
    QTest::keySequence(window, QKeySequence::Paste);
    // Two letters, five families and three x make 10 characters, although the string is 60 UTF-16
    // units long.
    const QString cut = QStringLiteral("ab") + family.repeated(5) + QStringLiteral("xxx");
    QTRY_COMPARE(field->property("text").toString(), cut);
    QCOMPARE(root->property("heard").toString(), cut);
    QCOMPARE(m_host.text(QStringLiteral("lengthHint")), QStringLiteral("Cut to 10 characters"));

    QTest::keyClick(window, Qt::Key_Backspace);
    typeText(window, "yz");
    // Backspace frees one place, y takes it and z is refused: the last x has become y and the text
    // is again 10 characters.
    QTRY_COMPARE(field->property("text").toString(), cut.chopped(1) + QStringLiteral("y"));
    // Typing replaces the notice about the cut with the counter.
    QCOMPARE(m_host.text(QStringLiteral("lengthHint")), QStringLiteral("10/10"));
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Backspace);
    // Two characters fewer make 8 of 10, exactly the 80 % from which the counter is shown.
    QTRY_COMPARE(m_host.text(QStringLiteral("lengthHint")), QStringLiteral("8/10"));
    QTest::keyClick(window, Qt::Key_Backspace);
    QTRY_VERIFY(!m_host.find(QStringLiteral("lengthHint")));  // under 80 % it says nothing
}

// A screen whose model keeps the same limit writes the cut text back before the field cuts
// it: the field still says the paste was cut, as every other field does.
void TstKitDialogs::hintSaysCutWhenTheScreenCutFirst_data() {
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QString>("input");
    QTest::newRow("one line") << QByteArray(
        "Item { id: root; property string name\n"
        "  FieldInput { objectName: 'field'; width: 300; maxCharacters: 10; text: root.name\n"
        "    onTextEdited: root.name = text.slice(0, 10) } }")
                              << "field";
    QTest::newRow("several lines") << QByteArray(
        "Item { id: root; property string name\n"
        "  FieldArea { width: 300; maxCharacters: 10; textArea.objectName: 'area'; text: root.name\n"
        "    onTextChanged: root.name = text.slice(0, 10) } }")
                                   << "area";
}

void TstKitDialogs::hintSaysCutWhenTheScreenCutFirst() {
    QFETCH(QByteArray, qml);
    QFETCH(QString, input);
    QVERIFY(show(qml));
    QQuickItem *field = m_host.waitFor(input);
    QVERIFY(field);
    m_host.tap(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('x')));
    QTest::keySequence(m_host.window.get(), QKeySequence::Paste);
    // The text alone cannot tell who cut it, as both the screen and the field would leave ten x;
    // the hint below is what matters.
    QTRY_COMPARE(field->property("text").toString(), QString(10, QLatin1Char('x')));
    // Leaves time for a delayed update to change the hint, so the one checked is the one that
    // stays.
    QTest::qWait(50);
    QCOMPARE(m_host.text(QStringLiteral("lengthHint")), QStringLiteral("Cut to 10 characters"));
}

// A text stored before the limit (set by the screen, not typed) opens whole: it may shrink,
// and it may not grow.
void TstKitDialogs::storedLongTextIsKeptWhole() {
    const QString stored(40, QLatin1Char('s'));
    QQuickItem *root = show("Item { FieldArea { objectName: 'field'; width: 300; maxCharacters: 10; text: '"
                            + stored.toUtf8() + "' } }");
    QVERIFY(root);
    // The named item is the kit's field; the keys and the text belong to the text control inside
    // it.
    QQuickItem *area = m_host.find(QStringLiteral("field"))->property("textArea").value<QQuickItem *>();
    m_host.tap(area);
    QTRY_VERIFY(area->hasActiveFocus());
    // Moves the cursor to the very end, so the t would be appended and Backspace takes the last
    // letter.
    QTest::keyClick(m_host.window.get(), Qt::Key_End, Qt::ControlModifier);
    typeText(m_host.window.get(), "t");
    // A refused key changes nothing that could be waited for, so a fixed pause gives a late change
    // the chance to show.
    QTest::qWait(50);
    QCOMPARE(area->property("text").toString(), stored);
    QTest::keyClick(m_host.window.get(), Qt::Key_Backspace);
    // 39 characters are still far over the limit of 10: deleting takes away one and must not set
    // off a cut to the limit.
    QTRY_COMPARE(area->property("text").toString(), stored.chopped(1));
}

// A joined emoji typed into a note (an emoji picker commits it whole) is drawn as the one
// picture it stands for: one glyph of the emoji font and nothing visible beside the letters;
// the text stays as typed.
void TstKitDialogs::joinedEmojiDrawsWholeWhileTyped_data() {
    // Each emoji is a sequence of several code points around a joiner. The font has one picture
    // for the whole sequence, and drawing the parts separately is the failure looked for.
    QTest::addColumn<QString>("emoji");
    QTest::newRow("woman lifting weights") << QString::fromUtf8("🏋️‍♀️");
    QTest::newRow("rainbow flag") << QString::fromUtf8("🏳️‍🌈");
    QTest::newRow("with a skin tone") << QString::fromUtf8("🏋🏽‍♀️");
}

void TstKitDialogs::joinedEmojiDrawsWholeWhileTyped() {
    QFETCH(QString, emoji);
    QVERIFY(show("Item { FieldArea { width: 300; textArea.objectName: 'area' } }"));
    QQuickItem *area = m_host.waitFor(QStringLiteral("area"));
    QVERIFY(area);
    m_host.tap(area);
    QTRY_VERIFY(area->hasActiveFocus());
    typeText(m_host.window.get(), "Gym ");
    QInputMethodEvent picked;
    // Committed as one string in one event, as an emoji picker does; key events would bring the
    // sequence in pieces.
    picked.setCommitString(emoji);
    QGuiApplication::sendEvent(area, &picked);
    // The drawing may be helped along, but the stored text must not change for it.
    QCOMPARE(area->property("text").toString(), QStringLiteral("Gym ") + emoji);
    // The layout is read only after a frame has been drawn, when the text has been laid out with
    // its final fonts.
    m_host.drawFrame();

    const QTextDocument *document = area->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    int emojiGlyphs = 0, letters = 0;
    const QTextLayout *layout = document->firstBlock().layout();
    // Only the first line's glyphs are counted below, so the text must not have wrapped.
    QCOMPARE(layout->lineCount(), 1);
    // (Qt 6.4 gives no runs for a whole layout of a document's block; its line has them.)
    for (const QGlyphRun &run : layout->lineAt(0).glyphRuns()) {
        const QString family = run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes()) {
            // The font's family decides what counts as emoji. Glyphs of other fonts count only if
            // they have an outline, which leaves out the space and invisible joiners.
            if (family == QLatin1String("Noto Color Emoji"))
                ++emojiGlyphs;
            else if (!run.rawFont().boundingRect(glyph).isEmpty())
                ++letters;
        }
    }
    // Two here would mean that the sequence fell apart into its parts.
    QCOMPARE(emojiGlyphs, 1);
    // G, y and m. A sign split off from the emoji and drawn by the text font would make it four.
    QCOMPARE(letters, 3);
}

// The macro creates the application before the test object and destroys it after, so the window
// that m_host holds does not outlive the application.
QTEST_MAIN(TstKitDialogs)
#include "tst_kitdialogs.moc"
