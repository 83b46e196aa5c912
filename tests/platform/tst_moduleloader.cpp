#include "platform/ModuleLoader.h"

#include "modules/FixtureModules.h"

#include <QPluginLoader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestModuleLoader : public QObject {
    Q_OBJECT

private slots:
    void loadsOnceAndKeepsIt() {
        FixtureModule *m = platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), FIXTURE_MODULE);
        QVERIFY(m);
        QCOMPARE(m->name(), QStringLiteral("fixture"));
        // Asked again: the same instance, and the library is still loaded behind it.
        QCOMPARE(platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), FIXTURE_MODULE), m);
        QPluginLoader probe(QStringLiteral(FIXTURE_MODULE));
        QVERIFY(probe.isLoaded());
        QCOMPARE(m->name(), QStringLiteral("fixture"));
    }

    // Each failure gives nothing, with a warning that names who asked and what was wrong.
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("warning");
        QTest::newRow("another interface") << QStringLiteral(OTHER_MODULE)
                                           << QStringLiteral("does not provide app\\.brimlow\\.test\\.FixtureModule");
        QTest::newRow("not a module") << QStringLiteral("%1/libplain.so") << QStringLiteral("libplain\\.so");
        QTest::newRow("missing") << QStringLiteral("%1/libmissing.so") << QStringLiteral("no libmissing\\.so in .*libmissing\\.so");
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile plain(dir.filePath(QStringLiteral("libplain.so")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a library\n");
        plain.close();
        if (path.contains(QLatin1String("%1")))
            path = path.arg(dir.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^test: .*") + warning));
        const QByteArray built = path.toUtf8();
        QVERIFY(!platform::loadPlugin<FixtureModule>("test", QFileInfo(path).fileName(), built.constData()));
    }
};

QTEST_GUILESS_MAIN(TestModuleLoader)
#include "tst_moduleloader.moc"
