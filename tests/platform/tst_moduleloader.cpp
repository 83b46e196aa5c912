#include "platform/ModuleLoader.h"

#include "modules/FixtureModules.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

namespace {

// The module loader's log lines, as the app's log would show them.
QStringList g_moduleLines;
QtMessageHandler g_previous = nullptr;

void keepModuleLines(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (qstrcmp(context.category, "brimlow.modules") == 0 && type == QtInfoMsg)
        g_moduleLines << message;
    g_previous(type, context, message);
}

}  // namespace

class TestModuleLoader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(keepModuleLines); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void loadsOnceAndKeepsIt() {
        g_moduleLines.clear();
        FixtureModule *m = platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), FIXTURE_MODULE);
        QVERIFY(m);
        QCOMPARE(m->name(), QStringLiteral("fixture"));
        // Asked again: the same instance, and the library is still loaded behind it.
        QCOMPARE(platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), FIXTURE_MODULE), m);
        void *loaded = dlopen(FIXTURE_MODULE, RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(loaded);
        dlclose(loaded);
        QCOMPARE(m->name(), QStringLiteral("fixture"));
        // The log names the file it came from, once.
        QCOMPARE(g_moduleLines,
                 QStringList{QStringLiteral("test: loaded ") + QFileInfo(QStringLiteral(FIXTURE_MODULE)).canonicalFilePath()});
    }

    // Only the file of the exact name is loaded: a twin beside it ("<name>.avx2", which Qt's own
    // loader prefers on a processor with AVX2, or "<name>.1"), of this build so that nothing
    // else would refuse it, is not taken in its place, nor when the module itself is missing.
    void twinNeverTaken() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString wanted = dir.filePath(QStringLiteral("libfixture.so"));
        for (const QString &suffix : {QStringLiteral(".avx2"), QStringLiteral(".1"), QString()})
            QVERIFY(QFile::copy(QStringLiteral(TWIN_MODULE), wanted + suffix));
        QVERIFY(QFile::remove(wanted));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^test: no libfixture\\.so in ")));
        QVERIFY(!platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), wanted.toUtf8().constData()));

        QVERIFY(QFile::copy(QStringLiteral(FIXTURE_MODULE), wanted));
        FixtureModule *m = platform::loadPlugin<FixtureModule>("test", QStringLiteral("libfixture.so"), wanted.toUtf8().constData());
        QVERIFY(m);
        QCOMPARE(m->name(), QStringLiteral("fixture"));
    }

    // A module with the right interface from another build, or from one that gave it no id, is
    // refused before it is opened: it may hold other code behind the same interface, and none
    // of it runs (the foreign module's initialiser would leave a mark) nor stays mapped.
    void otherBuildRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::newRow("another build") << QStringLiteral(FOREIGN_MODULE) << QStringLiteral("20260101T000000Z-0123456789abcdef");
        QTest::newRow("no build id") << QStringLiteral(UNMARKED_MODULE) << QStringLiteral("no build id");
    }
    void otherBuildRefused() {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QVERIFY(QString::fromLatin1(platform::buildId()) != id);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^test: .*%1 is from another build \\(%2, this is %3\\); not used$")
                                                    .arg(QRegularExpression::escape(QFileInfo(path).fileName()),
                                                         QRegularExpression::escape(id),
                                                         QRegularExpression::escape(QString::fromLatin1(platform::buildId())))));
        const QByteArray built = path.toUtf8();
        QVERIFY(!platform::loadPlugin<FixtureModule>("test", QFileInfo(path).fileName(), built.constData()));
        QVERIFY(!qEnvironmentVariableIsSet("BRIMLOW_FOREIGN_MODULE_RAN"));
        QVERIFY(!dlopen(built.constData(), RTLD_NOW | RTLD_NOLOAD));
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
