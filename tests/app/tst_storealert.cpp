// What the store-problem alert says stays true: a failed save on screen is followed by the
// truth once a later save works; one not yet shown is withdrawn, and the next comes up.
#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "support/InMemoryKeychain.h"
#include "support/QmlTestHost.h"
#include "support/StoreProblemsReset.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TstStoreAlert : public QObject {
    Q_OBJECT
    QmlTestHost host{QString()};

    QObject *alert() const { return host.window ? host.window->findChild<QObject *>(u"storeProblemAlert"_s) : nullptr; }
    bool alertShows(const QString &title) const {
        QObject *a = alert();
        return a && a->property("visible").toBool() && a->property("title").toString() == title;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        host.setUpProcess(this);
    }
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        testsupport::forgetStoreProblems();
    }
    void cleanup() {
        host.finish();
        platform::Keychain::setBackend(nullptr);
        testsupport::forgetStoreProblems();
    }

    void failedSaveOnScreenIsFollowedByTheTruth() {
        platform::DocumentFile food(u"user-1"_s, u"tracker.json"_s, u"tracker."_s);
        platform::DocumentFile gym(u"user-1"_s, u"gym.json"_s, u"gym."_s);
        QVERIFY(host.showQml("import QtQuick\nimport Brimlow.App\nItem { width: 390; height: 844; StoreProblemAlert {} }"));
        QVERIFY(QDir().mkpath(food.filePath()) && QDir().mkpath(gym.filePath()));
        QVERIFY(!food.write("{}"));
        QVERIFY(!gym.write("{}"));
        QTRY_VERIFY(alertShows(u"Couldn't save your changes"_s));
        QVERIFY(alert()->property("message").toString().contains(food.filePath()));

        // The food log's save works now: the alert says so; the gym's, not yet shown, is
        // withdrawn the same way once its save works.
        QVERIFY(QDir(food.filePath()).removeRecursively() && QDir(gym.filePath()).removeRecursively());
        QVERIFY(food.write("{}"));
        QTRY_VERIFY(alertShows(u"Your changes are saved"_s));
        QVERIFY2(alert()->property("message").toString().contains(food.filePath()),
                 qPrintable(alert()->property("message").toString()));
        QVERIFY(gym.write("{}"));
        QMetaObject::invokeMethod(alert(), "close");
        QTRY_VERIFY(!alert()->property("visible").toBool());
        QTest::qWait(100);
        QVERIFY(!alert()->property("visible").toBool());
        QVERIFY(!platform::StoreProblems::instance()->pending());
    }

    void failedSaveOnScreenIsWithdrawnWhenItHasNoTruth() {
        // A problem that is over, with nothing more to say, leaves the screen; the next shows.
        auto *problems = platform::StoreProblems::instance();
        QVERIFY(host.showQml("import QtQuick\nimport Brimlow.App\nItem { width: 390; height: 844; StoreProblemAlert {} }"));
        problems->report(u"a"_s, u"First"_s, u"one"_s);
        problems->report(u"b"_s, u"Second"_s, u"two"_s);
        QTRY_VERIFY(alertShows(u"First"_s));
        problems->clear(u"a"_s);
        QTRY_VERIFY(alertShows(u"Second"_s));
        QMetaObject::invokeMethod(alert(), "close");
        QTRY_VERIFY(!problems->pending());
    }
};

QTEST_MAIN(TstStoreAlert)
#include "tst_storealert.moc"
