// The media warm-up a screen asks for loads Qt Multimedia and starts its backend once the
// window is quiet, and the camera check asks the backend, without starting the audio devices:
// those connect to the sound server, and on a machine without one (as here) Qt warns.
#include "platform/desktop/MediaLibraries.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

QStringList messages;

void record(QtMsgType, const QMessageLogContext &, const QString &message) {
    messages << message;
}

bool mapped(const char *library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

class TstMediaLibraries : public QObject {
    Q_OBJECT

private slots:
    void warmUpAndCameraCheckLeaveTheSoundServerAlone() {
        QVERIFY2(!platform::MediaLibraries::files().isEmpty(), "no Qt Multimedia backend installed");
        QVERIFY(!mapped("libQt6Multimedia"));
        QQuickWindow window;
        window.resize(200, 200);
        QQuickItem screen(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QtMessageHandler previous = qInstallMessageHandler(record);
        platform::MediaLibraries::instance()->loadWhenIdle(&screen);
        const bool warmed = QTest::qWaitFor(platform::MediaLibraries::loaded, 120000);
        platform::MediaLibraries::instance()->cameraPresent();
        qInstallMessageHandler(previous);

        QVERIFY(warmed);
        QVERIFY(mapped("libQt6Multimedia"));
        QVERIFY2(messages.filter(QStringLiteral("PulseAudio")).isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstMediaLibraries)
#include "tst_medialibraries.moc"
