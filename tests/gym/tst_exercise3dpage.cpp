// The 3D card under a private X server with Qt WebEngine: the page loads from its bundled
// text, gets its two globals before its own scripts run, knows the exercise and draws frames
// of its 3D figure.
// Skipped where no X server or WebEngine module is installed.
#include "gym/Exercise3D.h"
#include "gym/GymLibrary.h"
#include "support/QmlTestHost.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtTest>

namespace {
QProcess *g_xvfb = nullptr;
}  // namespace

class TestExercise3DPage : public QObject {
    Q_OBJECT
    // The card's host screen lies beside this file.
    QmlTestHost host{QUrl::fromLocalFile(QStringLiteral(GYM_TEST_DIR "/")).toString()};

private slots:
    // Qt WebEngine 6.4 warns about three of its own value types as its QML module loads.
    void initTestCase() {
        host.setUpProcess(this, {QStringLiteral("QWebEngineCertificateError is neither"), QStringLiteral("QWebEngineFullScreenRequest is neither"),
                                 QStringLiteral("QWebEngineLoadingInfo is neither")});
    }
    void cleanup() { host.finish(); }

    // What the gym tab asks for ahead of its first card loads no part of WebEngine: the tab
    // would carry Chromium's memory without a card on screen.
    void preparingLoadsNothing() {
        if (!g_xvfb)
            QSKIP("no X server to show the page on");
        QVERIFY(gym::Exercise3D::webEngineUsable());
        gym::Exercise3D::prepare();
        QThreadPool::globalInstance()->waitForDone();
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libQt6WebEngine"));
    }

    void pageReadsItsGlobals() {
        if (!g_xvfb)
            QSKIP("no X server to show the page on");
        QQuickItem *screen = host.show(QStringLiteral("ExercisePageHost.qml"), {}, QSize(390, 360));
        QVERIFY(screen);
        QObject *loader = screen->findChild<QObject *>(QStringLiteral("exercisePage"));
        QVERIFY(loader);
        QTRY_VERIFY_WITH_TIMEOUT(loader->property("item").value<QObject *>() != nullptr, 20000);
        QObject *page = loader->property("item").value<QObject *>();

        QJsonObject read;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            const QString asked = QStringLiteral("(asked)");
            screen->setProperty("result", asked);
            QMetaObject::invokeMethod(screen, "probe", Q_ARG(QVariant, QVariant::fromValue(page)));
            if (!QTest::qWaitFor([&] { return screen->property("result").toString() != asked; }, 5000))
                return false;  // no answer yet: ask again
            read = QJsonDocument::fromJson(screen->property("result").toString().toUtf8()).object();
            return read.value(QStringLiteral("state")).toObject().value(QStringLiteral("frames")).toInt() > 2;
        }()), 30000);

        QCOMPARE(read.value(QStringLiteral("exercise")).toString(), QStringLiteral("pullup"));
        QCOMPARE(read.value(QStringLiteral("name")).toString(), QString::fromUtf8("Pull \"ups\" </script> \\ \xE2\x80\xA8 end"));
        const QJsonObject state = read.value(QStringLiteral("state")).toObject();
        QVERIFY(state.value(QStringLiteral("known")).toBool());
        // The 3D figure, drawn by three.js as the app hands it over (not the flat fallback).
        QCOMPARE(state.value(QStringLiteral("renderer")).toString(), QStringLiteral("webgl"));
        QSet<QString> motions;
        for (const QJsonValue &v : state.value(QStringLiteral("motions")).toArray())
            motions.insert(v.toString());
        for (const gym::Exercise &e : gym::GymLibrary::exercises())
            QVERIFY2(motions.contains(e.id), qPrintable(e.id));
        QVERIFY(screen->property("card").value<QObject *>()->property("showingPage").toBool());
    }
};

int main(int argc, char **argv) {
    // A private X server; WebEngine needs a window system with OpenGL.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfb.isEmpty()) {
        g_xvfb = new QProcess;
        g_xvfb->setProgram(xvfb);
        g_xvfb->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        g_xvfb->start();
        QByteArray display;
        if (g_xvfb->waitForStarted(5000)) {
            while (!display.contains('\n') && g_xvfb->waitForReadyRead(10000))
                display += g_xvfb->readAllStandardOutput();
        }
        if (display.trimmed().isEmpty()) {
            g_xvfb->kill();
            g_xvfb->waitForFinished();
            delete g_xvfb;
            g_xvfb = nullptr;
        } else {
            qputenv("DISPLAY", ":" + display.trimmed());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    // Chromium refuses WebGL on a software renderer such as Xvfb's; the page is to draw its 3D
    // figure here as on a GPU.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --ignore-gpu-blocklist");
    gym::Exercise3D::prepareProcess();
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TestExercise3DPage test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (g_xvfb) {
        g_xvfb->terminate();
        g_xvfb->waitForFinished(5000);
        delete g_xvfb;
    }
    return status;
}

#include "tst_exercise3dpage.moc"
