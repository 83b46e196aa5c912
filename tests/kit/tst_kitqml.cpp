// Every QML view of the kit loads and draws without a warning; buttons, confetti and the
// developer gallery behave on a real window.
#include "kit/Confetti.h"
#include "kit/Painted.h"
#include "kit/Symbols.h"
#include "support/QmlTestHost.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {
// Counts the turns of the animation clock that kit views such as the confetti tick with.
class ClockTurns : public QAbstractAnimation {
public:
    // A duration of -1 tells Qt the length is undefined, so the animation runs until it is stopped
    // or destroyed. With 0 it would end at once and turns would not go on counting.
    int duration() const override { return -1; }
    int turns = 0;

protected:
    void updateCurrentTime(int) override { ++turns; }
};
}  // namespace

// QTest runs the private slots in declaration order. A slot whose name ends in _data is not a
// case: it fills the rows for the case of the same name, which then runs once per row. Because
// Q_OBJECT sits in a .cpp, the moc file has to be included at the bottom or the class will not
// link.
class TstKitQml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyComponentLoadsAndDraws_data();
    void everyComponentLoadsAndDraws();
    void buttonRunsActionOnceAfterDelay();
    void disabledLooks_data();
    void disabledLooks();
    void childrenOfButtons();
    void unknownSymbolDrawsNothing();
    void viewGeometry();
    void confettiFallsAndStops();
    void confettiEndTimes();
    void confettiLetsTouchesThrough();
    void galleryLoads();
    void blurIsThreeBoxPasses_data();
    void blurIsThreeBoxPasses();
    void hiddenGlowDrawsWhenShown_data();
    void hiddenGlowDrawsWhenShown();
    void pressOverlayDrawsOnlyWhenLit();
    void largeShadowShowsItsWholePicture_data();
    void largeShadowShowsItsWholePicture();

private:
    // `qml` as the window's content, sized to the window; its warnings fail the case.
    QQuickItem *show(const QByteArray &qml, QSize size = QSize(390, 844));
    // The one host behind show(), which the cases also reach directly for m_host.window when they
    // click or grab a frame. The URL is the resource folder of the kit module.
    QmlTestHost m_host{QStringLiteral("qrc:/Brimlow/Kit/")};
};

void TstKitQml::initTestCase() { m_host.setUpProcess(this); }

// QTest calls this after every case and every data row, also when the case failed or returned
// early, so no case has to finish the host itself.
void TstKitQml::cleanup() { m_host.finish(); }

QQuickItem *TstKitQml::show(const QByteArray &qml, QSize size) { return m_host.showQml(qml, {}, size); }

void TstKitQml::everyComponentLoadsAndDraws_data() {
    QTest::addColumn<QString>("name");
    // The rows come from the resource folder, so a new .qml view is covered without touching this
    // test.
    const QStringList files = QDir(QStringLiteral(":/Brimlow/Kit")).entryList({QStringLiteral("*.qml")});
    // entryList gives an empty list for a missing folder. The lower bound turns that into a
    // failure, while added views still pass.
    QVERIFY(files.size() >= 18);
    // Dropping the last four characters removes ".qml", so "Card.qml" becomes the type name
    // "Card".
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file.chopped(4);
    // The folder listing finds only .qml files, so these are named by hand; ConfettiView and
    // SoftShadow are C++ classes, used as kit:: types further down.
    QTest::newRow("ConfettiView") << QStringLiteral("ConfettiView");
    QTest::newRow("GradientRect") << QStringLiteral("GradientRect");
    QTest::newRow("SoftShadow") << QStringLiteral("SoftShadow");
}

void TstKitQml::everyComponentLoadsAndDraws() {
    QFETCH(QString, name);
    const QByteArray qml = "import QtQuick\nimport Brimlow.Kit\nItem {\n  " + name.toUtf8()
                           + " { id: subject; width: 300; height: 120 }\n}\n";
    auto *screen = show(qml, QSize(390, 300));
    QVERIFY(screen);
    // Grabbing renders a frame, so warnings raised while drawing turn up as well as those raised
    // while loading. The picture is only checked for being there, not for what it shows.
    const QImage frame = m_host.window->grabWindow();
    QVERIFY(!frame.isNull());
}

// Follows one tap through its life: the gate starts waiting, a second tap is dropped, the action
// runs once, and the flash outlasts it. The checks between the clicks and the first QTRY must stay
// in this order, since they look at the state before the event loop has had time to run the
// action.
void TstKitQml::buttonRunsActionOnceAfterDelay() {
    auto *screen = show(R"(
import QtQuick
import Brimlow.Kit
Item {
    property int runs: 0
    property double firstRunAt: 0
    PrimaryButton { objectName: "button"; width: 300; text: "Go"; onClicked: { if (runs === 0) firstRunAt = Date.now(); runs++ } }
})");
    QObject *root = screen;
    QVERIFY(root);
    auto *button = root->findChild<QQuickItem *>(QStringLiteral("button"));
    QVERIFY(button);
    // mouseClick takes window coordinates, so the centre is mapped out of the button's own.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();

    const QObject *gate = QmlTestHost::gateOf(button);
    QVERIFY(gate);
    // Both ends are wall-clock milliseconds since the epoch, so this compares directly with
    // Date.now() in the QML. It is read before the click, so the measured delay can't come out
    // shorter than the real one.
    const double tappedAt = double(QDateTime::currentMSecsSinceEpoch());
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, {}, centre);
    QVERIFY(gate->property("waiting").toBool());
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, {}, centre);  // inside the window: dropped
    QCOMPARE(gate->property("taps").toInt(), 1);
    QCOMPARE(root->property("runs").toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(root->property("runs").toInt(), 1, 2000);
    // A lower bound only: a run 399 ms after the tap fails and one at 400 passes. The upper bound
    // is the 2000 ms timeout above. The QML stores the time of the first run alone, so later runs
    // can't change it.
    QVERIFY(root->property("firstRunAt").toDouble() - tappedAt >= 400);
    // Has to be read right after the action ran, before anything else waits, because the light
    // fades to 0, as the last line of this case checks.
    QVERIFY(button->property("light").toDouble() > 0);  // the flash is still on

    // Once the action has run, the next tap counts.
    QVERIFY(!gate->property("waiting").toBool());
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE_WITH_TIMEOUT(root->property("runs").toInt(), 2, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(button->property("light").toDouble(), 0.0, 2000);
}

void TstKitQml::disabledLooks_data() {
    QTest::addColumn<QString>("look");
    QTest::addColumn<double>("opacity");
    // The expected opacity belongs to the inner control of each look. The rows with 1.0 state that
    // those looks do not fade it when disabled.
    QTest::newRow("primary") << "PrimaryButton" << 0.45;
    QTest::newRow("default") << "DefaultButton" << 0.4;
    QTest::newRow("secondary") << "SecondaryButton" << 1.0;
    QTest::newRow("hero") << "HeroButton" << 1.0;
}

void TstKitQml::disabledLooks() {
    QFETCH(QString, look);
    QFETCH(double, opacity);
    auto *screen = show("import QtQuick\nimport Brimlow.Kit\nItem {\n " + look.toUtf8()
                        + " { objectName: \"button\"; text: \"Go\"; enabled: false; width: 200 } }");
    auto *button = screen->findChild<QQuickItem *>(QStringLiteral("button"));
    QVERIFY(button);
    // The control is found by position, as the button's last child item. Adding a child after it
    // in the look would make this read the wrong item.
    auto *control = button->childItems().constLast();
    // QCOMPARE on doubles is a fuzzy comparison, so 0.45 need not match to the last bit.
    QCOMPARE(control->opacity(), opacity);
}

void TstKitQml::childrenOfButtons() {
    // Inside a text look, items lie over the label; inside a GlowButton they are the label.
    auto *screen = show(R"(
import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
ColumnLayout {
    width: 300
    PrimaryButton { objectName: "primary"; text: "Go"; Rectangle { objectName: "spinner"; anchors.centerIn: parent; width: 10; height: 10 } }
    GlowButton { objectName: "glow"; radius: 14; Text { objectName: "label"; text: "Custom" } }
})");
    auto item = [&](const char *name) {
        return screen->findChild<QQuickItem *>(QString::fromLatin1(name));
    };
    // Collects what a reader would see as label text: visible, non-empty and a real Text item. The
    // type check keeps out other items that merely carry a text property.
    auto labelTexts = [](QQuickItem *button) {
        QStringList out;
        for (QQuickItem *i : button->findChildren<QQuickItem *>())
            if (i->isVisible() && !i->property("text").toString().isEmpty() && i->inherits("QQuickText"))
                out.append(i->property("text").toString());
        return out;
    };
    QVERIFY(labelTexts(item("primary")).contains(QStringLiteral("Go")));
    // (5, 5) is the centre of the 10 by 10 spinner, here expressed in the button's coordinates.
    const QPointF spinner = item("spinner")->mapToItem(item("primary"), QPointF(5, 5));
    QCOMPARE(spinner, QPointF(item("primary")->width() / 2, 26));
    // The whole list is compared, not just searched, so a built-in label showing beside the custom
    // one would fail.
    QCOMPARE(labelTexts(item("glow")), QStringList{QStringLiteral("Custom")});
    // The glow takes its natural width from its content alone, with no padding added.
    QCOMPARE(item("glow")->implicitWidth(), item("label")->implicitWidth());
}

void TstKitQml::unknownSymbolDrawsNothing() {
    auto *screen = show(R"(
import QtQuick
import Brimlow.Kit
Row {
    Symbol { objectName: "known"; name: "lock.fill" }
    Symbol { objectName: "unknown"; name: "no.such.symbol" }
})");
    auto *known = screen->findChild<QQuickItem *>(QStringLiteral("known"));
    auto *unknown = screen->findChild<QQuickItem *>(QStringLiteral("unknown"));
    // The known symbol is the control: it shows that symbols do get a width here, so the hidden
    // one below is down to its name.
    QVERIFY(known->implicitWidth() > 0);
    QVERIFY(!unknown->isVisible());
    QCOMPARE(unknown->property("text").toString(), QString());
}

void TstKitQml::viewGeometry() {
    auto *screen = show(R"(
import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
ColumnLayout {
    width: 300
    Card { objectName: "card"; Text { objectName: "cardText"; text: "short" } }
    Chip { objectName: "chip"; size: 40; text: "HE" }
    IconChip { objectName: "iconChip"; size: 40; systemName: "lock.fill" }
    StreakBadge { objectName: "streak0"; days: 0 }
    StreakBadge { objectName: "streakBig"; days: 123456789 }
    TopBar { objectName: "bar"; icon: "scope"; title: "Title"; subtitle: "A subtitle far too long to fit on one line of a narrow bar, so it is cut" }
    FieldArea { objectName: "short"; text: "one line"; maxLines: 3 }
    FieldArea { objectName: "long"; text: "many\nlines\nof\ntext\nhere"; maxLines: 3 }
})", QSize(300, 700));
    auto item = [&](const char *name) {
        return screen->findChild<QQuickItem *>(QString::fromLatin1(name));
    };
    QCOMPARE(item("card")->width(), 300.0);  // spans the width, content at the leading edge
    QCOMPARE(item("cardText")->mapToItem(item("card"), QPointF(0, 0)).x(), 14.0);
    QCOMPARE(item("cardText")->property("horizontalAlignment").toInt(), int(Qt::AlignLeft));

    // The corner radius scales with the chip: 0.28 of 40 is 11.2.
    QCOMPARE(item("chip")->property("radius").toDouble(), 0.28 * 40);
    const auto chipText = item("chip")->childItems().constFirst();
    QCOMPARE(chipText->property("font").value<QFont>().pixelSize(), 14);  // 13.6, rounded
    const auto symbol = item("iconChip")->childItems().constFirst();
    // The symbol scales too: 0.42 of 40 is 16.8.
    QCOMPARE(symbol->property("size").toDouble(), 0.42 * 40);

    QCOMPARE(item("streak0")->height(), 36.0);
    // A nine-digit count must widen the badge and not wrap it, so the height stays that of a zero
    // streak.
    QCOMPARE(item("streakBig")->height(), 36.0);
    QVERIFY(item("streakBig")->width() > item("streak0")->width());

    const auto texts = item("bar")->findChildren<QQuickItem *>();
    // Starts false, so a bar that shows no subtitle at all fails just like one that wraps it.
    bool subtitleCut = false;
    for (QQuickItem *t : texts)
        if (t->property("text").toString().startsWith(QStringLiteral("A subtitle")))
            subtitleCut = t->property("lineCount").toInt() == 1 && t->property("truncated").toBool();
    QVERIFY(subtitleCut);

    // A multi-line field grows up to its line limit, then scrolls.
    const double shortLines = item("short")->height() - 28;  // 14 of padding above and below
    const double longLines = item("long")->height() - 28;
    // Five lines of text with a limit of three should give three times the height of one line: 20
    // and 60 make a ratio of 3. Without the limit the ratio would be near 5. The 0.2 leaves room
    // for rounding of line heights.
    QVERIFY2(qAbs(longLines / shortLines - 3) < 0.2, qPrintable(QString::number(longLines / shortLines)));
}

void TstKitQml::confettiFallsAndStops() {
    auto *screen = show("import QtQuick\nimport Brimlow.Kit\nConfettiView { objectName: \"confetti\" }",
                        QSize(390, 120));
    // The view is the root of the QML, so show() returns the view itself.
    auto *confetti = qobject_cast<kit::ConfettiView *>(screen);
    QVERIFY(confetti);
    QCOMPARE(confetti->particles().size(), 110);
    QVERIFY(confetti->running());
    QSignalSpy frames(confetti, &kit::ConfettiView::frame);
    const double end = kit::Confetti::endTime(confetti->particles(), 120);
    // The fall is 140·t² + speed·t − 20, with the piece gone about 30 below the canvas, here at
    // 150. The slowest speed, 220, takes about 0.57 s, and with the longest delay of 0.7 that is
    // 1.27 s. The fastest, 520 with no delay, takes about 0.302 s.
    QVERIFY(end > 0.3 && end < 1.3);
    // The view's own clock, moved on a step with each frame it draws.
    double now = 0;
    confetti->setClock([&] { return now; });
    // The clock goes through 1/7 to 6/7 of the end time, so it stays short of the end for the
    // whole loop and the view must still be running at each frame.
    for (int step = 1; step <= 6; ++step) {
        QVERIFY(frames.wait());
        QVERIFY(confetti->running());
        now = end * step / 7;
    }
    now = end + 0.001;
    QTRY_VERIFY(!confetti->running());
    // At the moment it stops no piece is left on the canvas, so stopping doesn't cut off confetti
    // in sight.
    QVERIFY(kit::Confetti::piecesAt(confetti->particles(), confetti->elapsed(), 390, 120).isEmpty());
    // Stopped, it draws no more frames while the animation clock goes on.
    const qsizetype framesAtStop = frames.count();
    ClockTurns clock;
    clock.start();
    // An unchanged frame count means nothing if no time has passed. Three turns of the animation
    // clock prove that the view had the chance to draw.
    QTRY_VERIFY(clock.turns >= 3);
    QCOMPARE(frames.count(), framesAtStop);
}

void TstKitQml::confettiEndTimes() {
    // Size and colour are fixed; the cases below vary only what moves a piece.
    auto piece = [](double x, double delay, double speed, double spin, double drift) {
        kit::ConfettiParticle p;
        p.x = x;
        p.delay = delay;
        p.speed = speed;
        p.size = 10;
        p.color = Qt::red;
        p.spin = spin;
        p.drift = drift;
        return p;
    };
    // On an 800-point canvas the slowest, latest piece is gone after about 2.50 s, the fastest,
    // earliest after about 1.23 s.
    QCOMPARE(qRound(kit::Confetti::endTime({piece(0, 0.7, 220, 0, 0)}, 800) * 100), 250);
    // After 1.23 s this piece is at 140·1.51 + 520·1.23 − 20, about 831, some 30 below the edge.
    // The slow one above needs 1.80 s to reach 830, and its delay of 0.7 makes that 2.50.
    QCOMPARE(qRound(kit::Confetti::endTime({piece(0, 0, 520, 0, 0)}, 800) * 100), 123);

    const QList<kit::ConfettiParticle> one = {piece(1, 0.2, 300, 0, 0)};
    QVERIFY(kit::Confetti::piecesAt(one, 0.2, 400, 800).isEmpty());  // dt = 0: not released
    const auto first = kit::Confetti::piecesAt(one, 0.2001, 400, 800);
    QCOMPARE(first.size(), 1);
    // With dt = 0.0001 the piece has fallen 300·0.0001 = 0.03, so it sits at about −19.97, just
    // under its start of −20.
    QVERIFY(first.first().centre.y() < -19.9 && first.first().centre.y() > -20);
    QCOMPARE(first.first().centre.x(), 400.0);  // x 1 is the right edge; no drift, no clamp
    QCOMPARE(first.first().angle, 0.0);

    const auto swaying = kit::Confetti::piecesAt({piece(0.5, 0, 300, 2, 70)}, 0.5, 400, 800);
    // Half of the 400 width, plus a sway of sin(1.1)·70, about 62.4, gives about 262.4.
    QCOMPARE(swaying.first().centre.x(), 200 + std::sin(1.1) * 70);
    // 35 from gravity and 150 from speed 300 over 0.5 s, less the start 20 above the top: 165.
    QCOMPARE(swaying.first().centre.y(), 140 * 0.25 + 150 - 20.0);
    // The angle is spin times time: 2·0.5.
    QCOMPARE(swaying.first().angle, 1.0);

    // The fixed seed yields the same pieces on every run, so a failure can be repeated. The limits
    // below for delay and speed are the extremes used for the end times above.
    QRandomGenerator random(7);
    for (const kit::ConfettiParticle &p : kit::Confetti::makeParticles(random)) {
        QVERIFY(p.x >= 0 && p.x <= 1 && p.delay >= 0 && p.delay <= 0.7);
        QVERIFY(p.speed >= 220 && p.speed <= 520 && p.size >= 6 && p.size <= 12);
        QVERIFY(p.spin >= -7 && p.spin <= 7 && p.drift >= -70 && p.drift <= 70);
    }
}

void TstKitQml::confettiLetsTouchesThrough() {
    // The confetti is declared last, so it lies on top of the MouseArea over the whole window. If
    // it took the click, taps would stay 0.
    auto *screen = show(R"(
import QtQuick
import Brimlow.Kit
Item {
    property int taps: 0
    MouseArea { anchors.fill: parent; onClicked: parent.taps++ }
    ConfettiView { anchors.fill: parent }
})");
    QTest::mouseClick(m_host.window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(screen->property("taps").toInt(), 1);
}

void TstKitQml::galleryLoads() {
    // The gallery runs in its own QQuickView and not in the host's window, so that the root item's
    // own size can be checked.
    auto view = std::make_unique<QQuickView>();
    // Must come before setSource, which resolves the imports while it loads.
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setSource(QUrl(QStringLiteral("qrc:/Brimlow/Dev/Gallery.qml")));
    QCOMPARE(view->status(), QQuickView::Ready);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QCOMPARE(view->rootObject()->width(), 390.0);
    QCOMPARE(view->rootObject()->height(), 844.0);
    QmlTestHost::settle(view.get());
    const QImage frame = view->grabWindow();
    QVERIFY(!frame.isNull());
    // For looking at it: KIT_GALLERY_PNG=/path/gallery.png
    const QString out = qEnvironmentVariable("KIT_GALLERY_PNG");
    if (!out.isEmpty()) {
        QVERIFY(frame.save(out));
        // ... and the bottom of the page.
        auto *flick = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("galleryFlick"));
        QVERIFY(flick);
        // The furthest scroll position is the content height less the visible height: 2000 of
        // content in a view of 844 ends at 1156.
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
        QmlTestHost::settle(view.get());
        // The path is copied because replace works in place. For gallery.png the second picture is
        // gallery-end.png.
        QVERIFY(view->grabWindow().save(QString(out).replace(QStringLiteral(".png"), QStringLiteral("-end.png"))));
    }
}

void TstKitQml::blurIsThreeBoxPasses_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");
    // QImage pads each row to a multiple of four bytes, so 37 pixels take 40. Code that steps by
    // width instead of bytesPerLine goes wrong here.
    QTest::newRow("odd width, padded rows") << QSize(37, 23) << 3;
    // The box is 2·6 + 1 = 13 wide on an image of 5, so it hangs over both edges at once.
    QTest::newRow("box wider than the image") << QSize(5, 40) << 6;
    QTest::newRow("single column") << QSize(1, 17) << 2;
    QTest::newRow("halo size") << QSize(120, 60) << 7;
    QTest::newRow("radius 0 leaves it") << QSize(9, 9) << 0;
}

void TstKitQml::blurIsThreeBoxPasses() {
    QFETCH(QSize, size);
    QFETCH(int, radius);
    QImage img(size, QImage::Format_Alpha8);
    // Seeded from the row's own numbers, so each row gets the same noise on every run.
    QRandomGenerator rng(size.width() * 131 + radius);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.scanLine(y)[x] = uchar(rng.bounded(256));
    // Straight from the definition: each pixel the truncated mean of the 2r+1 around it
    // (zero outside), horizontally then vertically, three times.
    QList<int> ref(size.width() * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ref[y * size.width() + x] = img.constScanLine(y)[x];
    // Pixels outside count as 0 but stay in the divisor, so edges darken: in the single column
    // with radius 2, a value of 200 becomes 40 in one horizontal pass.
    auto at = [&](const QList<int> &v, int x, int y) {
        return x < 0 || y < 0 || x >= size.width() || y >= size.height() ? 0 : v[y * size.width() + x];
    };
    // Radius 0 skips the passes, so the reference stays the untouched source.
    for (int k = 0; radius > 0 && k < 3; ++k) {
        for (bool horizontal : {true, false}) {
            // Each pass writes to a fresh list, so that every box sums values of the previous pass
            // and none already averaged in this one.
            QList<int> next(ref.size());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    int sum = 0;
                    for (int d = -radius; d <= radius; ++d)
                        sum += horizontal ? at(ref, x + d, y) : at(ref, x, y + d);
                    // Integer division drops the remainder at every pass, so a sum of 20 with
                    // radius 3 gives 20 / 7 = 2. Rounding, or dividing once at the end, would give
                    // other pixels.
                    next[y * size.width() + x] = sum / (2 * radius + 1);
                }
            ref = next;
        }
    }
    kit::blurAlpha(img, radius);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QVERIFY2(img.constScanLine(y)[x] == ref[y * size.width() + x], qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
}

void TstKitQml::hiddenGlowDrawsWhenShown_data() {
    QTest::addColumn<QString>("hide");
    QTest::addColumn<QString>("show");
    QTest::newRow("invisible") << "visible: false" << "visible";
    QTest::newRow("opacity 0") << "opacity: 0" << "opacity";
}

void TstKitQml::hiddenGlowDrawsWhenShown() {
    // A glow left unpainted while hidden must still appear once shown.
    QFETCH(QString, hide);
    // This local hides the member function of the same name, hence this->show below.
    QFETCH(QString, show);
    auto *screen = this->show("import QtQuick\nimport Brimlow.Kit\nRectangle { color: \"black\"\n"
                              "  SoftShadow { objectName: \"glow\"; x: 20; y: 20; width: 160; height: 100; margin: 24;"
                              " blur: 14; radius: 12; color: \"white\"; " + hide.toUtf8() + " }\n}",
                              QSize(200, 140));
    auto *glow = screen->findChild<QQuickItem *>(QStringLiteral("glow"));
    QVERIFY(glow);
    const QPoint centre(100, 70);
    // This grab also renders a frame while the glow is hidden, which sets up the state the case is
    // about.
    QCOMPARE(m_host.window->grabWindow().pixelColor(centre), QColor(Qt::black));
    glow->setProperty(qPrintable(show), show == QLatin1String("visible") ? QVariant(true) : QVariant(1.0));
    QTRY_VERIFY(m_host.window->grabWindow().pixelColor(centre).lightness() > 200);
    // The shape starts at x = 20 + 24 = 44, so x = 35 lies 9 to its left.
    const int margin = m_host.window->grabWindow().pixelColor(QPoint(35, 70)).lightness();  // 9 outside the shape
    QVERIFY2(margin > 10 && margin < 200, qPrintable(QString::number(margin)));  // the blur spreads into it
}

void TstKitQml::pressOverlayDrawsOnlyWhenLit() {
    // At rest the overlay holds no picture; lit, it must still draw its wash (0.18 of white
    // over black), and at rest again nothing.
    auto *screen = show("import QtQuick\nimport Brimlow.Kit\nRectangle { color: \"black\"\n"
                        "  PressOverlay { objectName: \"overlay\"; anchors.fill: parent; color: \"white\"; rippleColor: \"white\" }\n}",
                        QSize(120, 80));
    auto *overlay = screen->findChild<QQuickItem *>(QStringLiteral("overlay"));
    QVERIFY(overlay);
    const QPoint centre(60, 40);
    QCOMPARE(m_host.window->grabWindow().pixelColor(centre), QColor(Qt::black));
    overlay->setProperty("light", 1.0);
    // 0.18 of 255 is about 46, so 30 is passed well before the wash is at full strength.
    QTRY_VERIFY(m_host.window->grabWindow().pixelColor(centre).lightness() > 30);
    overlay->setProperty("light", 0.0);
    QTRY_COMPARE(m_host.window->grabWindow().pixelColor(centre), QColor(Qt::black));

    // A ripple half grown and half faded: a disc of radius 36 (half of half the diagonal),
    // from 0.3 of white at the centre to 0.5 at the rim, at half strength; nothing beyond it.
    overlay->setProperty("ripple", 0.5);
    overlay->setProperty("rippleOpacity", 0.5);
    // Eight levels either way allow for rounding and for how the gradient is drawn.
    const auto near = [](int value, int expected) { return std::abs(value - expected) <= 8; };
    // 0.3·0.5·255 is about 38. The grab is repeated until it matches, since a property change
    // shows only in a later frame.
    QTRY_VERIFY2(near(m_host.window->grabWindow().pixelColor(centre).red(), 38), qPrintable(m_host.window->grabWindow().pixelColor(centre).name()));
    const QImage frame = m_host.window->grabWindow();
    // 30 from the centre is 30/36 = 0.83 of the way to the rim, so white is at 0.3 + 0.2·0.83 =
    // 0.47, and half of that is about 60.
    QVERIFY2(near(frame.pixelColor(QPoint(90, 40)).red(), 60), qPrintable(QString::number(frame.pixelColor(QPoint(90, 40)).red())));
    // 40 from the centre is past the rim at 36.
    QCOMPARE(frame.pixelColor(QPoint(60 + 40, 40)), QColor(Qt::black));
    QCOMPARE(frame.pixelColor(QPoint(5, 5)), QColor(Qt::black));
    overlay->setProperty("rippleOpacity", 0.0);
    QTRY_COMPARE(m_host.window->grabWindow().pixelColor(centre), QColor(Qt::black));
}

void TstKitQml::largeShadowShowsItsWholePicture_data() {
    // Each row is a piece of QML, pasted into the SoftShadow's body as it stands.
    QTest::addColumn<QByteArray>("shadow");
    QTest::newRow("card shadow") << QByteArray("width: 300; height: 220; margin: 20; blur: 18; radius: 16; color: \"#80ff8040\"");
    QTest::newRow("glow ring") << QByteArray("width: 260; height: 120; margin: 24; blur: 14; radius: 12; strokeWidth: 3;"
                                             " color: \"white\"");
    QTest::newRow("odd sizes") << QByteArray("width: 201; height: 133; margin: 7.5; blur: 9; radius: 30; color: \"#c0102030\"");
    QTest::newRow("button halo, cut along its length only")
        << QByteArray("width: 300; height: 100; margin: 24; blur: 14; radius: 14; color: \"#8c40e0d0\"");
    QTest::newRow("tall and narrow, cut along its height only")
        << QByteArray("width: 90; height: 220; margin: 20; blur: 10; radius: 12; strokeWidth: 2; color: \"white\"");
    QTest::newRow("too small to cut") << QByteArray("width: 80; height: 60; margin: 20; blur: 18; radius: 16; color: \"white\"");
}

void TstKitQml::largeShadowShowsItsWholePicture() {
    // A shadow drawn from a small picture of its corners shows the same pixels as its whole
    // picture, and so does it once its blur has changed (a press's glow widening step by step).
    QFETCH(QByteArray, shadow);
    auto *screen = show("import QtQuick\nimport Brimlow.Kit\nRectangle { color: \"black\"\n"
                        "  SoftShadow { objectName: \"shadow\"; x: 10; y: 10; " + shadow + " }\n}",
                        QSize(320, 240));
    auto *item = screen->findChild<QQuickItem *>(QStringLiteral("shadow"));
    QVERIFY(item);
    // Builds the expected window by painting the shadow's image() on black, then returns the
    // largest difference in any colour channel and stores in at the first pixel that has it.
    const auto worstDifference = [&](QPoint *at) {
        QImage expected(m_host.window->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&expected);
            // (10, 10) must stay the same as x and y in the QML above, or every pixel is shifted.
            p.drawImage(10, 10, static_cast<kit::SoftShadow *>(item)->image());
        }
        const QImage frame = m_host.window->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Channels differ by at most 255, so 256 can only mean that the sizes differ, as when the
        // window has a device pixel ratio other than 1.
        if (frame.size() != expected.size())
            return 256;
        int worst = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb a = frame.pixel(x, y), b = expected.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    *at = QPoint(x, y);
                }
            }
        return worst;
    };
    // −1 stands for the blur the row came with. 4 and 12 are then set on the same item, so its
    // picture has to follow the change.
    for (const qreal blur : {-1.0, 4.0, 12.0}) {
        if (blur >= 0)
            item->setProperty("blur", blur);
        QPoint at;
        const int worst = worstDifference(&at);
        QVERIFY2(worst == 0, qPrintable(QStringLiteral("blur %1: off by %2 at %3,%4")
                                            .arg(item->property("blur").toReal()).arg(worst).arg(at.x()).arg(at.y())));
    }
}

QTEST_MAIN(TstKitQml)
#include "tst_kitqml.moc"
