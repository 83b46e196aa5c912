// The root switch: which content shows for which user, the next content built between
// frames and faded in over the one it replaces, and a fresh signed-in content per user id.
#include "FakeCurrentUser.h"
#include "app/AppStartup.h"
#include "app/WindowSteps.h"
#include "platform/AfterFirstFrame.h"
#include "support/FakeLockState.h"
#include "support/QmlTestHost.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

namespace {
accounts::AppUser user(const QString &id, const QString &email = QStringLiteral("a@example.com")) {
    return {id, email, false};
}

accounts::AppUser userOf(const QObject *content) { return content->property("user").value<accounts::AppUser>(); }

// Marked contents, so the test sees exactly which one is which. `inExtra` adds to the
// signed-in one.
QByteArray markedRoot(const QByteArray &inExtra = {}) {
    return R"(
import QtQuick
import Brimlow.Kit
import Brimlow.Accounts
import Brimlow.Platform
import Brimlow.App
RootView {
    width: 390; height: 844
    signedOutContent: Component { Item { objectName: "out"
        required property CurrentUser auth; required property LockState lock
        TopBar { objectName: "outBar" } } }
    signedInContent: Component { Item { objectName: "in"
        required property CurrentUser auth; required property LockState lock; required property var user
        property bool inSteps: false; )" + inExtra + R"(
        TopBar { objectName: "inBar" } } }
}
)";
}
}  // namespace

class TstRootSwitch : public QObject {
    Q_OBJECT
    QmlTestHost host{QString()};
    std::unique_ptr<FakeCurrentUser> auth;
    std::unique_ptr<FakeLockState> lock;
    QQuickItem *root = nullptr;

    void build(const QByteArray &inExtra = {}) {  // the real contents are the self-test's
        root = host.showQml(markedRoot(inExtra), {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth.get())},
                                         {QStringLiteral("lock"), QVariant::fromValue<platform::LockState *>(lock.get())}});
        QVERIFY(root);
    }
    QQuickItem *current() const { return root->property("currentContent").value<QQuickItem *>(); }
    static qreal pageOpacity(QQuickItem *content) { return content->parentItem()->opacity(); }
    int liveContents() const {
        int n = 0;
        for (QQuickItem *page : root->childItems())
            for (QQuickItem *c : page->childItems())
                if (c->objectName() == QLatin1String("in") || c->objectName() == QLatin1String("out"))
                    ++n;
        return n;
    }

private slots:
    void initTestCase() {
        // A fresh engine per case: the root's contents and singletons start anew.
        host.enginePerCase = true;
        host.setUpProcess(this);
    }
    void init() {
        auth = std::make_unique<FakeCurrentUser>();
        lock = std::make_unique<FakeLockState>();
    }
    void cleanup() {
        host.finish();  // the root and its window go before what they read
        root = nullptr;
        auth.reset();
        lock.reset();
    }

    // A threaded render loop can swap several frames before the main thread runs the first
    // queued call: the held work runs once, and nothing touches the first call's leftovers.
    void heldWorkRunsOnceWhenFramesQueueUp() {
        QQuickWindow *window = host.showWindow();
        QVERIFY(window);
        platform::AfterFirstFrame::hold();
        int ran = 0;
        platform::AfterFirstFrame::run([&ran] { ++ran; });
        app::releaseAfterFirstFrame(window);
        for (int i = 0; i < 3; ++i)
            emit window->frameSwapped();
        QCOMPARE(ran, 0);  // queued, not yet run
        QCoreApplication::processEvents();
        QCOMPARE(ran, 1);
        emit window->frameSwapped();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 1);
    }

    void startsWithoutFadeOnEitherSide() {
        QFETCH(bool, signedIn);
        if (signedIn)
            auth->setUser(user(QStringLiteral("local-1")));
        build();
        QQuickItem *c = current();
        QVERIFY(c);
        QCOMPARE(c->objectName(), signedIn ? QStringLiteral("in") : QStringLiteral("out"));
        QCOMPARE(pageOpacity(c), 1.0);  // the first frame already shows it
        QCOMPARE(c->size(), QSizeF(390, 844));
        // Its bar blurs from the first frame.
        QVERIFY(!c->findChild<QObject *>(signedIn ? QStringLiteral("inBar") : QStringLiteral("outBar"))
                     ->property("_blurHeld").toBool());
        QCOMPARE(root->property("contentUserId").toString(), signedIn ? QStringLiteral("local-1") : QString());
        if (signedIn)
            QCOMPARE(userOf(c).id, QStringLiteral("local-1"));
    }
    void startsWithoutFadeOnEitherSide_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("saved session") << true;
    }

    // The content signed into is built between frames, at its final size (laid out as its
    // parts are made, not all at once in the frame that shows it), and put, whole, beneath the
    // sign-in screen, which then fades away over it as one picture: one change, from the screen
    // left to the screen landed on.
    void signInFadesTheScreenLeftAwayOverTheNext() {
        build("property size madeAt; Component.onCompleted: madeAt = Qt.size(width, height)");
        QPointer<QQuickItem> out = current();
        auth->setUser(user(QStringLiteral("local-1")));
        QCOMPARE(current(), out.data());  // not built within the sign-in's own call
        QVERIFY(root->property("switching").toBool());
        QTRY_VERIFY(current() != out.data());
        QPointer<QQuickItem> in = current();
        QCOMPARE(in->objectName(), QStringLiteral("in"));
        QVERIFY(in->property("inSteps").toBool());
        QCOMPARE(in->property("madeAt").toSizeF(), QSizeF(390, 844));
        QVERIFY(out);
        QCOMPARE(liveContents(), 2);
        QVERIFY(in->isVisible());
        QCOMPARE(pageOpacity(in), 1.0);
        QVERIFY(out->parentItem()->z() > in->parentItem()->z());
        QTRY_VERIFY(out->parentItem()->property("layer").value<QObject *>()->property("enabled").toBool());
        QTRY_VERIFY(!out);  // gone after its fade
        QCOMPARE(pageOpacity(in), 1.0);
        QCOMPARE(liveContents(), 1);
    }

    // The next screen's first frame is drawn without its bar's blur, and the blur in a frame
    // of its own after it, both beneath the screen left, before that turns into the fading
    // picture; the bar on show keeps its blur meanwhile.
    void nextScreensBlurComesInAFrameAfterIt() {
        build();
        QPointer<QQuickItem> out = current();
        QPointer<QObject> outBar = out->findChild<QObject *>(QStringLiteral("outBar"));
        struct Frame {
            bool shown, held, picture;
        };
        QList<Frame> frames;
        connect(host.window.get(), &QQuickWindow::frameSwapped, this, [&] {
            auto *inBar = root->findChild<QQuickItem *>(QStringLiteral("inBar"));
            if (inBar && out)
                frames << Frame{current() == inBar->parentItem(), inBar->property("_blurHeld").toBool(),
                                out->parentItem()->property("layer").value<QObject *>()->property("enabled").toBool()};
        });
        auth->setUser(user(QStringLiteral("local-1")));
        QTRY_VERIFY(root->findChild<QObject *>(QStringLiteral("inBar")));
        QVERIFY(!outBar->property("_blurHeld").toBool());
        QTRY_VERIFY(!out);

        qsizetype first = 0;
        while (first < frames.size() && !frames[first].shown)
            ++first;
        QVERIFY(first < frames.size());
        for (qsizetype i = 0; i <= first; ++i)
            QVERIFY2(frames[i].held && !frames[i].picture, qPrintable(QString::number(i)));
        bool blurredBeneath = false;
        for (qsizetype i = first; i < frames.size(); ++i) {
            QVERIFY2(!frames[i].picture || !frames[i].held, qPrintable(QString::number(i - first)));
            blurredBeneath = blurredBeneath || (!frames[i].held && !frames[i].picture);
        }
        QVERIFY(blurredBeneath);
    }

    // A content that loads more as it appears comes in once it says it is whole; until then
    // the screen left stays as it is.
    void nextContentComesInWhole() {
        build("property bool ready: false");
        QPointer<QQuickItem> out = current();
        auth->setUser(user(QStringLiteral("local-1")));
        QQuickItem *next = nullptr;
        QTRY_VERIFY((next = root->findChild<QQuickItem *>(QStringLiteral("in"))));
        QTest::qWait(50);  // frames go by
        QCOMPARE(current(), out.data());
        QCOMPARE(pageOpacity(out), 1.0);
        QVERIFY(out->parentItem()->z() > next->parentItem()->z());  // hidden beneath it
        next->setProperty("ready", true);
        QTRY_COMPARE(current(), next);
        QTRY_VERIFY(!out);
        QCOMPARE(pageOpacity(next), 1.0);
    }

    // Signed out again before the next content was shown: the screen left stays, and what was
    // being built goes.
    void switchBackWhileBuildingKeepsTheScreen() {
        build("property bool ready: false");
        QPointer<QQuickItem> out = current();
        auth->setUser(user(QStringLiteral("local-1")));
        QPointer<QQuickItem> next;
        QTRY_VERIFY((next = root->findChild<QQuickItem *>(QStringLiteral("in"))));
        auth->logout();
        QVERIFY(!root->property("switching").toBool());
        QTRY_VERIFY(!next);
        QCOMPARE(current(), out.data());
        QCOMPARE(pageOpacity(out), 1.0);
        QCOMPARE(liveContents(), 1);
    }

    void contentIsKeyedByUserId() {
        auth->setUser(user(QStringLiteral("local-1")));
        build();
        QPointer<QQuickItem> first = current();

        // Same id, other details: same content, new details.
        auth->setUser(user(QStringLiteral("local-1"), QStringLiteral("b@example.com")));
        QCOMPARE(current(), first.data());
        QCOMPARE(userOf(first).email,
                 QStringLiteral("b@example.com"));

        // Another id: a new content for it; the old one goes after the fade.
        auth->setUser(user(QStringLiteral("cloud-2")));
        QTRY_VERIFY(current() != first.data());
        QPointer<QQuickItem> second = current();
        QVERIFY(second);
        QCOMPARE(userOf(second).id, QStringLiteral("cloud-2"));
        QTRY_VERIFY(!first);

        // Logout and back in as the same user still builds a fresh content.
        auth->logout();
        QTRY_COMPARE(current()->objectName(), QStringLiteral("out"));
        QPointer<QQuickItem> signedOut = current();
        auth->setUser(user(QStringLiteral("cloud-2")));
        QTRY_VERIFY(current() != signedOut.data());
        QPointer<QQuickItem> third = current();
        QVERIFY(third && third != second);
        QTRY_VERIFY(!second);
        QTRY_COMPARE(liveContents(), 1);
    }

    // The start's warm-up of what later screens draw: its samples, every one made, load
    // without an error; the warm-up leaves nothing behind, and runs once per window.
    void firstDrawsLeaveNothingBehind() {
        build();
        QQmlComponent samples(host.engine(), QUrl(QStringLiteral("qrc:/Brimlow/App/DrawSamples.qml")));
        std::unique_ptr<QObject> made(samples.createWithInitialProperties({{QStringLiteral("all"), true}}));
        QVERIFY2(made, qPrintable(samples.errorString()));
        made.reset();
        QQuickItem *top = root->window()->contentItem();
        const qsizetype items = top->childItems().size();
        bool done = false;
        app::warmFirstDraws(root->window(), host.engine(), {}, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QTRY_COMPARE(top->childItems().size(), items);
        bool again = false;
        app::warmFirstDraws(root->window(), host.engine(), {}, [&again] { again = true; });
        QVERIFY(again);
    }

    // The kinds the coverage check compares are the ones the renderer draws another way: an
    // opacity below one blends an image as it does a rectangle, a clip scissors what is inside
    // it, and a colour emoji's glyphs come from pictures; text blends at any opacity.
    void drawingKindsTellApartWhatTheRendererDoes() {
        QQuickItem *scene = host.showQml(R"(
import QtQuick
Item {
    Image { objectName: "image"; width: 10; height: 10 }
    Item { opacity: 0.5
        Image { objectName: "faded image"; width: 10; height: 10 }
        Text { objectName: "faded text"; text: "Done" } }
    Item { clip: true; width: 50; height: 50
        Rectangle { objectName: "clipped rectangle"; width: 10; height: 10; color: "red" } }
    Rectangle { objectName: "rectangle"; width: 10; height: 10; color: "red"; clip: true }
    Text { objectName: "emoji"; text: "Worked \u2705" }
    Text { objectName: "accented"; text: "Caf\u00e9 \u00b7 200" }
    Item { objectName: "empty" }
}
)");
        QVERIFY(scene);
        const QList<std::pair<const char *, const char *>> expected{
            {"image", "QQuickImage"},
            {"faded image", "QQuickImage translucent"},
            {"faded text", "QQuickText"},
            {"clipped rectangle", "QQuickRectangle opaque clipped"},
            {"rectangle", "QQuickRectangle opaque"},
            {"emoji", "QQuickText picture glyphs"},
            {"accented", "QQuickText"},
            {"empty", ""},
        };
        for (const auto &[name, kind] : expected) {
            auto *item = scene->findChild<QQuickItem *>(QLatin1String(name));
            QVERIFY2(item, name);
            QCOMPARE(app::drawingKind(item), QLatin1String(kind));
        }
    }

    // Only a rasteriser that runs on the CPU gains from drawing ahead: a GPU whose driver
    // names LLVM (its shader compiler) is no such one.
    void cpuRasterisersByName() {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, cpu);
        QCOMPARE(app::isCpuRasteriser(renderer), cpu);
    }
    void cpuRasterisersByName_data() {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("cpu");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("gallium llvmpipe") << QByteArray("Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("swrast") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
        QTest::newRow("radeon") << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)") << false;
        QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("nvidia") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
        QTest::newRow("vmware") << QByteArray("SVGA3D; build: RELEASE;  LLVM;") << false;
        QTest::newRow("virgl") << QByteArray("virgl (Mesa Intel(R) Xe Graphics (TGL GT2))") << false;
        QTest::newRow("unknown") << QByteArray() << false;
    }

    // A frame asked for while the render thread draws one waits for that frame to end and is
    // then asked again: never lost, held once only when frames follow each other, and never
    // held past the longest hold when a frame does not end.
    void frameRequestsWaitForTheFrameUnderWay() {
        QWindow window;
        window.create();
        int through = 0;
        struct Count : QObject {
            int *n = nullptr;
            bool eventFilter(QObject *, QEvent *e) override {
                *n += e->type() == QEvent::UpdateRequest;
                return false;
            }
        } count;
        count.n = &through;
        window.installEventFilter(&count);  // before the gate: it sees what the gate lets by
        auto *gate = new app::FrameRequestGate(&window);
        QVERIFY(!app::FrameRequestGate::gates(&window));

        window.requestUpdate();  // between frames: at once
        QTRY_COMPARE(through, 1);

        gate->frameBegins();
        QVERIFY(app::FrameRequestGate::gates(&window));
        window.requestUpdate();
        QTest::qWait(60);
        window.requestUpdate();
        QTest::qWait(60);
        QCOMPARE(through, 1);
        gate->frameEnded();
        QTRY_COMPARE(through, 2);  // once, for both
        QTest::qWait(60);
        QCOMPARE(through, 2);

        // The next frame already under way when it is asked again: it goes through all the same.
        gate->frameBegins();
        window.requestUpdate();
        QTest::qWait(30);
        gate->frameEnded();
        gate->frameBegins();
        QTRY_COMPARE(through, 3);

        // That frame never ends.
        window.requestUpdate();
        QTest::qWait(app::FrameRequestGate::longestHoldMs / 2);
        QCOMPARE(through, 3);
        QTRY_COMPARE_WITH_TIMEOUT(through, 4, app::FrameRequestGate::longestHoldMs * 4);
    }

    void switchDuringAFadeSettlesOnTheLast() {
        build();
        // Each switch comes once the fade before it is under way.
        auth->setUser(user(QStringLiteral("local-1")));
        QTRY_VERIFY(userOf(current()).id == QStringLiteral("local-1") && pageOpacity(current()) > 0.0);
        auth->setUser(user(QStringLiteral("local-2")));
        QTRY_VERIFY(userOf(current()).id == QStringLiteral("local-2") && pageOpacity(current()) > 0.0);
        auth->logout();
        QTRY_COMPARE(current()->objectName(), QStringLiteral("out"));
        QPointer<QQuickItem> last = current();
        QTRY_COMPARE(liveContents(), 1);
        QVERIFY(last);
        QCOMPARE(last->objectName(), QStringLiteral("out"));
        QTRY_COMPARE(pageOpacity(last), 1.0);
    }
};

QTEST_MAIN(TstRootSwitch)
#include "tst_rootswitch.moc"
