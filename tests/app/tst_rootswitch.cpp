// The root switch: which content shows for which user, the 0.25 s cross-fade with both
// contents alive, and a fresh signed-in content per user id.
#include "FakeCurrentUser.h"
#include "app/AppStartup.h"
#include "platform/AfterFirstFrame.h"
#include "support/FakeLockState.h"
#include "support/QmlTestHost.h"

#include <QPointer>
#include <QQuickItem>
#include <QtTest>

namespace {
accounts::AppUser user(const QString &id, const QString &email = QStringLiteral("a@example.com")) {
    return {id, email, false};
}

accounts::AppUser userOf(const QObject *content) { return content->property("user").value<accounts::AppUser>(); }

// Marked contents, so the test sees exactly which one is which.
const QByteArray markedRoot = R"(
import QtQuick
import Brimlow.Accounts
import Brimlow.Platform
import Brimlow.App
RootView {
    width: 390; height: 844
    signedOutContent: Component { Item { objectName: "out"
        required property CurrentUser auth; required property LockState lock } }
    signedInContent: Component { Item { objectName: "in"
        required property CurrentUser auth; required property LockState lock; required property var user } }
}
)";
}  // namespace

class TstRootSwitch : public QObject {
    Q_OBJECT
    QmlTestHost host{QString()};
    std::unique_ptr<FakeCurrentUser> auth;
    std::unique_ptr<FakeLockState> lock;
    QQuickItem *root = nullptr;

    void build() {  // the real contents are the self-test's
        root = host.showQml(markedRoot, {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth.get())},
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
        QCOMPARE(root->property("contentUserId").toString(), signedIn ? QStringLiteral("local-1") : QString());
        if (signedIn)
            QCOMPARE(userOf(c).id, QStringLiteral("local-1"));
    }
    void startsWithoutFadeOnEitherSide_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("saved session") << true;
    }

    void signInCrossFadesWithBothAlive() {
        build();
        QPointer<QQuickItem> out = current();
        auth->setUser(user(QStringLiteral("local-1")));
        QPointer<QQuickItem> in = current();
        QVERIFY(in && in != out);
        QCOMPARE(in->objectName(), QStringLiteral("in"));
        QVERIFY(out);
        QTRY_VERIFY(pageOpacity(in) > 0.0);  // mid-fade
        QVERIFY(out);
        QCOMPARE(liveContents(), 2);
        QVERIFY(pageOpacity(in) > 0.0 && pageOpacity(in) < 1.0);
        QVERIFY(pageOpacity(out) > 0.0 && pageOpacity(out) < 1.0);
        QTRY_VERIFY(!out);  // destroyed after the fade
        QCOMPARE(pageOpacity(in), 1.0);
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
        QPointer<QQuickItem> second = current();
        QVERIFY(second && second != first);
        QCOMPARE(userOf(second).id, QStringLiteral("cloud-2"));
        QTRY_VERIFY(!first);

        // Logout and back in as the same user still builds a fresh content.
        auth->logout();
        QCOMPARE(current()->objectName(), QStringLiteral("out"));
        auth->setUser(user(QStringLiteral("cloud-2")));
        QPointer<QQuickItem> third = current();
        QVERIFY(third && third != second);
        QTRY_VERIFY(!second);
        QTRY_COMPARE(liveContents(), 1);
    }

    void switchDuringAFadeSettlesOnTheLast() {
        build();
        // Each switch comes once the fade before it is under way.
        auth->setUser(user(QStringLiteral("local-1")));
        QTRY_VERIFY(pageOpacity(current()) > 0.0);
        auth->setUser(user(QStringLiteral("local-2")));
        QTRY_VERIFY(pageOpacity(current()) > 0.0);
        auth->logout();
        QPointer<QQuickItem> last = current();
        QTRY_COMPARE(liveContents(), 1);
        QVERIFY(last);
        QCOMPARE(last->objectName(), QStringLiteral("out"));
        QTRY_COMPARE(pageOpacity(last), 1.0);
    }
};

QTEST_MAIN(TstRootSwitch)
#include "tst_rootswitch.moc"
