// What the exercise page is given: the script with its two globals, safe for any name; the
// bundled page with three.js beside it, small enough to load from text, knowing every exercise;
// WebEngine's own output stays out of the terminal unless asked for.
#include "gym/Exercise3D.h"
#include "gym/GymLibrary.h"
#include "gym/Logging.h"
#include "gym/WebEngineLog.h"
#include "platform/settings/Config.h"

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QtTest>

using namespace gym;

class TestExercise3D : public QObject {
    Q_OBJECT

private slots:
    void scriptForSquat() {
        QCOMPARE(Exercise3D::script(QStringLiteral("squat"), QStringLiteral("Bodyweight Squats")),
                 QStringLiteral(R"(window.EXERCISE = ["squat"][0]; window.EXERCISE_NAME = ["Bodyweight Squats"][0];)"));
        QCOMPARE(Exercise3D::script(QStringLiteral("squat"), QString()),
                 QStringLiteral(R"(window.EXERCISE = ["squat"][0]; window.EXERCISE_NAME = [""][0];)"));
    }

    // Every name comes back unchanged when the script runs, and none can end the script
    // element or break the line.
    void namesSurviveTheScript_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("Say \"hi\"");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\\\");
        QTest::newRow("script end") << QStringLiteral("</script><script>alert(1)</script>");
        QTest::newRow("line separators") << QString::fromUtf8("one\xE2\x80\xA8two\xE2\x80\xA9three\nfour");
        QTest::newRow("emoji and apostrophe") << QString::fromUtf8("Don't 🔥");
    }
    void namesSurviveTheScript() {
        QFETCH(QString, name);
        const QString script = Exercise3D::script(QStringLiteral("pull/up"), name);
        QVERIFY(!script.contains(QLatin1String("</")));
        QVERIFY(!script.contains(QChar(0x2028)) && !script.contains(QChar(0x2029)) && !script.contains(QLatin1Char('\n')));
        QJSEngine js;
        js.globalObject().setProperty(QStringLiteral("window"), js.newObject());
        const QJSValue result = js.evaluate(script + QStringLiteral(" [window.EXERCISE, window.EXERCISE_NAME]"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.property(0).toString(), QStringLiteral("pull/up"));
        QCOMPARE(result.property(1).toString(), name);
    }

    void pageIsBundledWithThree() {
        const QString &page = Exercise3D::html();
        QVERIFY(!page.isEmpty());
        QFile bundled(QStringLiteral(":/Brimlow/Gym/three.min.js"));  // three.js beside it
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        const QString three = QString::fromUtf8(bundled.readAll());
        QVERIFY(three.contains(QLatin1String("REVISION")));
        QVERIFY(!page.contains(QLatin1String("REVISION")));                  // not in the page's text
        // Handed over as text, character for character, and never compiled on the way.
        const QString &handOver = Exercise3D::libraryScript();
        QVERIFY(!handOver.contains(QLatin1String("</")));
        QJSEngine js;
        js.globalObject().setProperty(QStringLiteral("window"), js.newObject());
        const QJSValue handed = js.evaluate(handOver + QStringLiteral(" window.EXERCISE_THREE"));
        QVERIFY2(!handed.isError(), qPrintable(handed.toString()));
        QVERIFY(handed.toString() == three);
        QVERIFY(js.globalObject().property(QStringLiteral("THREE")).isUndefined());
        QVERIFY(!page.contains(QLatin1String("http://")) || !page.contains(QLatin1String("src=\"http")));
        // Loaded from text through a data URL (Base64, capped at 2 MiB).
        QVERIFY(page.toUtf8().toBase64().size() < 2 * 1024 * 1024);
    }

    void pageKnowsEveryExercise() {
        static const QRegularExpression motion(QStringLiteral(R"re("([a-z-]+)": \{ period)re"));
        QSet<QString> known;
        for (auto it = motion.globalMatch(Exercise3D::html()); it.hasNext();)
            known.insert(it.next().captured(1));
        QSet<QString> library;
        for (const Exercise &e : GymLibrary::exercises())
            library.insert(e.id);
        QCOMPARE(known, library);
    }

    // Chromium ends the app when its sandbox cannot start; the page's set-up decides first.
    void sandboxPlan_data() {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("offInEnvironment");
        QTest::addColumn<bool>("userNamespaces");
        QTest::addColumn<int>("plan");
        QTest::addColumn<bool>("asked");
        using P = Exercise3D::SandboxPlan;
        QTest::newRow("user with namespaces") << false << false << true << int(P::Sandboxed) << true;
        QTest::newRow("user without namespaces") << false << false << false << int(P::Unavailable) << true;
        QTest::newRow("root") << true << false << true << int(P::OffAsRoot) << false;
        QTest::newRow("root without namespaces") << true << false << false << int(P::OffAsRoot) << false;
        QTest::newRow("switched off by the user") << false << true << false << int(P::AlreadyOff) << false;
    }
    void sandboxPlan() {
        QFETCH(bool, root);
        QFETCH(bool, offInEnvironment);
        QFETCH(bool, userNamespaces);
        QFETCH(int, plan);
        QFETCH(bool, asked);
        bool wasAsked = false;
        const auto probe = [&] {
            wasAsked = true;
            return userNamespaces;
        };
        QCOMPARE(int(Exercise3D::sandboxPlan(root, offInEnvironment, probe)), plan);
        QCOMPARE(wasAsked, asked);
    }

    void baseAddressIsTheSiteRoot() {
        qputenv("BRIMLOW_WEBSITE_URL", "https://steadfell.example/some/page?x=1#y");
        platform::Config::reload();
        QCOMPARE(Exercise3D::baseUrl(), QUrl(QStringLiteral("https://steadfell.example/")));
        qputenv("BRIMLOW_WEBSITE_URL", "not a site");
        platform::Config::reload();
        QCOMPARE(Exercise3D::baseUrl(), QUrl());
    }

    // The context's dump, the page's console and the module's type warnings go under a
    // category of their own, off until turned on; the app's own lines pass as they were.
    void webEngineOutputIsOffByDefault() {
        static QStringList seen;
        const QtMessageHandler testLog = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            seen << QString::fromLatin1(c.category) + QStringLiteral(": ") + m;
        });
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        WebEngineLog::install();
        const QLoggingCategory context("qt.webenginecontext");
        const QLoggingCategory console("js");
        const auto logBoth = [&] {
            qCInfo(context, "GL Type: desktop");
            qCWarning(console, "Uncaught ReferenceError: x is not defined");
            qWarning("QWebEngineLoadingInfo is neither a QObject, nor default- and copy-constructible. You should not use it as a QML type.");
            qInfo("Sandboxing disabled by user.");
            qCInfo(lcGymPage, "No user namespaces");
            qWarning("Anything else");
        };
        logBoth();
        const QStringList quiet = seen;
        seen.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("brimlow.webengine.chromium=true"));
        logBoth();
        const QStringList loud = seen;
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(testLog);

        QCOMPARE(quiet, QStringList({QStringLiteral("brimlow.gym.page: No user namespaces"), QStringLiteral("default: Anything else")}));
        QCOMPARE(loud.size(), 6);
        QCOMPARE(loud.first(), QStringLiteral("brimlow.webengine.chromium: GL Type: desktop"));
        QVERIFY(loud.at(2).startsWith(QStringLiteral("brimlow.webengine.chromium: QWebEngineLoadingInfo")));
        // Chromium's own log lines: fatal ones only.
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--log-level=3"));
    }
};

QTEST_GUILESS_MAIN(TestExercise3D)
#include "tst_exercise3d.moc"
