// A press on a gliding list only stops it, a drag that begins with it moves the list, and
// whatever is drawn over the list takes its taps as ever: real mouse, wheel and touch events
// on a window, with the guard installed as the app has it.
#include "support/QmlTestHost.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

class TstGlideGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pressOnAGlidingListOnlyStopsIt_data();
    void pressOnAGlidingListOnlyStopsIt();
    void whatLiesOverAGlidingListTakesTheFirstTap_data();
    void whatLiesOverAGlidingListTakesTheFirstTap();
    void dragOnAGlidingListMovesIt_data();
    void dragOnAGlidingListMovesIt();

private:
    QQuickItem *show(const QByteArray &qml) {
        return m_host.showQml("import QtQuick\nimport Brimlow.Kit\nItem { id: root; property var clicked: []\n" + qml + "\n}");
    }
    // A few wheel notches at `at`: the list glides on by itself afterwards.
    bool wheelToGlide(QQuickItem *list, QPointF at);
    // A drag from `from` by `dy` in 16 ms steps, by mouse or by touch; `pressed` runs right
    // after the press, `beforeRelease` with the finger or button still down at the end.
    void drag(bool touch, QPoint from, int dy, const std::function<void()> &pressed = {},
              const std::function<void()> &beforeRelease = {});

    QmlTestHost m_host{QStringLiteral("qrc:/Brimlow/Kit/")};
    QPointingDevice *m_touch = QTest::createTouchDevice();
};

namespace {
const QByteArray row = "FeedbackButton { required property int index; width: 390; height: 60; text: 'Row ' + index;"
                       " onClicked: root.clicked.push(index) }";
const QByteArray list = "ListView { objectName: 'list'; anchors.fill: parent; model: 200; delegate: " + row + " }";
}  // namespace

void TstGlideGuard::initTestCase() { m_host.setUpProcess(this); }

void TstGlideGuard::cleanup() { m_host.finish(); }

bool TstGlideGuard::wheelToGlide(QQuickItem *list, QPointF at) {
    QQuickWindow *window = m_host.window.get();
    for (int notch = 0; notch < 4; ++notch) {
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        QTest::qWait(16);
    }
    if (!QTest::qWaitFor([&] { return list->property("moving").toBool(); }))
        return false;
    QTest::qWait(100);
    return list->property("moving").toBool();
}

void TstGlideGuard::drag(bool touch, QPoint from, int dy, const std::function<void()> &pressed,
                         const std::function<void()> &beforeRelease) {
    QQuickWindow *window = m_host.window.get();
    const int steps = 10;
    const QPoint to = from + QPoint(0, dy);
    if (touch)
        QTest::touchEvent(window, m_touch).press(0, from, window);
    else
        QTest::mousePress(window, Qt::LeftButton, {}, from);
    if (pressed)
        pressed();
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + QPoint(0, dy * i / steps);
        if (touch) {
            QTest::qWait(16);
            QTest::touchEvent(window, m_touch).move(0, at, window);
        } else {
            QTest::mouseMove(window, at, 16);
        }
    }
    if (beforeRelease)
        beforeRelease();
    if (touch)
        QTest::touchEvent(window, m_touch).release(0, to, window);
    else
        QTest::mouseRelease(window, Qt::LeftButton, {}, to, 16);
}

// A few wheel notches set a list gliding on its own; a click while it glides stops it and
// reaches no row, where it used to press whichever row was passing under the pointer. Once
// still, the next click acts as ever.
void TstGlideGuard::pressOnAGlidingListOnlyStopsIt_data() {
    QTest::addColumn<QByteArray>("view");
    QTest::newRow("ListView") << list;
    QTest::newRow("GridView") << "GridView { objectName: 'list'; anchors.fill: parent; cellWidth: 390; cellHeight: 60;"
                                 " model: 200; delegate: " + row + " }";
    QTest::newRow("Flickable") << "Flickable { objectName: 'list'; anchors.fill: parent; contentHeight: column.height\n"
                                  " Column { id: column; Repeater { model: 200; delegate: " + row + " } } }";
    QTest::newRow("nested in a Flickable") << "Flickable { objectName: 'list'; anchors.fill: parent; contentHeight: 12000\n"
                                              " Item { width: 390; height: 12000; Column { Repeater { model: 200; delegate: "
                                              + row + " } } } }";
}

void TstGlideGuard::pressOnAGlidingListOnlyStopsIt() {
    QFETCH(QByteArray, view);
    QQuickItem *root = show(view);
    QVERIFY(root);
    auto *list = m_host.find(QStringLiteral("list"));
    QVERIFY(list);
    QQuickWindow *window = m_host.window.get();
    const QPointF at(195, 400);
    QVERIFY2(wheelToGlide(list, at), "the list stopped before the click: no glide to test");

    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    QVERIFY(!list->property("moving").toBool());
    const double stoppedAt = list->property("contentY").toDouble();
    QTest::qWait(600);  // past the buttons' 0.4 s
    QVERIFY(!m_host.actionsPending());
    QCOMPARE(root->property("clicked").toList().size(), 0);
    QCOMPARE(list->property("contentY").toDouble(), stoppedAt);

    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    QTRY_COMPARE(root->property("clicked").toList().size(), 1);
    QCOMPARE(root->property("clicked").toList().first().toInt(), int((stoppedAt + at.y()) / 60));
}

// Something drawn over a gliding list takes the first tap, and the list glides on under it;
// the list's own rows are not reached.
void TstGlideGuard::whatLiesOverAGlidingListTakesTheFirstTap_data() {
    QTest::addColumn<QByteArray>("over");
    QTest::addColumn<QString>("popup");  // what has to be open first, if anything
    QTest::newRow("floating button") << QByteArray("FeedbackButton { objectName: 'over'; x: 120; y: 370; width: 150;"
                                                   " height: 60; text: 'Add'; onClicked: root.clicked.push('over') }")
                                     << QString();
    QTest::newRow("alert") << QByteArray("Alert { objectName: 'alert'; title: 'Delete?'; buttons: [{ text: 'Delete', name: 'over' }]\n"
                                         " onChosen: (name) => root.clicked.push(name) }")
                           << "alert";
    QTest::newRow("sheet") << QByteArray("Sheet { objectName: 'sheet'; detents: ['medium']\n"
                                         " FeedbackButton { objectName: 'over'; anchors.centerIn: parent; width: 150; height: 60;"
                                         " text: 'Save'; onClicked: root.clicked.push('over') } }")
                           << "sheet";
}

void TstGlideGuard::whatLiesOverAGlidingListTakesTheFirstTap() {
    QFETCH(QByteArray, over);
    QFETCH(QString, popup);
    QQuickItem *root = show(list + "\n" + over);
    QVERIFY(root);
    auto *view = m_host.find(QStringLiteral("list"));
    QVERIFY(view);
    if (!popup.isEmpty()) {
        QObject *opened = root->findChild<QObject *>(popup);
        QVERIFY(opened);
        QMetaObject::invokeMethod(opened, "open");
        QVERIFY(m_host.waitOpened(popup));
    }
    QQuickItem *target = m_host.waitFor(QStringLiteral("over"));
    QVERIFY(target);
    QmlTestHost::settle(m_host.window.get());
    QMetaObject::invokeMethod(view, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4000));
    QTRY_VERIFY(view->property("moving").toBool());

    m_host.tap(target);
    const bool glidesOn = view->property("moving").toBool();
    QTRY_COMPARE(root->property("clicked").toList(), QVariantList{QStringLiteral("over")});
    QVERIFY2(glidesOn, "a tap on what lies over the list stopped it");
}

// The second of two quick flicks (or a drag after the wheel) moves the list from where the
// press caught it, by mouse and by touch; the row under the press is not clicked.
void TstGlideGuard::dragOnAGlidingListMovesIt_data() {
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("wheel");  // set gliding by the wheel, else by a first flick
    QTest::newRow("mouse, second flick") << false << false;
    QTest::newRow("touch, second flick") << true << false;
    QTest::newRow("mouse, after the wheel") << false << true;
}

void TstGlideGuard::dragOnAGlidingListMovesIt() {
    QFETCH(bool, touch);
    QFETCH(bool, wheel);
    QQuickItem *root = show(list);
    QVERIFY(root);
    auto *view = m_host.find(QStringLiteral("list"));
    QVERIFY(view);
    QmlTestHost::settle(m_host.window.get());
    const QPoint from(195, 600);
    if (wheel)
        QVERIFY(wheelToGlide(view, from));
    else
        drag(touch, from, -300);
    QTRY_VERIFY(view->property("moving").toBool());

    double caught = 0, dragged = 0;
    const auto contentY = [view] { return view->property("contentY").toDouble(); };
    drag(touch, from, -300, [&] { caught = contentY(); }, [&] { dragged = contentY(); });
    // 300 points of drag, less the few it takes to tell a drag from a tap.
    QVERIFY2(dragged - caught > 200, qPrintable(QStringLiteral("moved %1 points").arg(dragged - caught)));
    QTest::qWait(600);  // past the buttons' 0.4 s
    QCOMPARE(root->property("clicked").toList().size(), 0);
}

QTEST_MAIN(TstGlideGuard)
#include "tst_glideguard.moc"
