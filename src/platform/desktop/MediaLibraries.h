#pragma once
// Qt Multimedia's first use costs a few hundred milliseconds: dynamic linking of its libraries
// (its QML plugin, and the media backend with FFmpeg's hundred-odd libraries), then the
// backend's start (its codecs, the cameras). A screen that offers something
// needing it (the food tracker, whose scan sheet checks for a camera) asks for it here while
// the user reads that screen: the libraries load on a worker thread once its window has gone
// quiet (loading them while frames are drawn would hold the render thread on the linker's
// lock), then the backend is started once on the GUI thread by asking for the cameras (not the
// audio devices: those connect to the sound server, which only recording and playing need).
// Exposed to QML as the singleton `MediaLibraries` of Brimlow.Platform.
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace platform {

class MediaLibraries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static MediaLibraries *instance();
    static MediaLibraries *create(QQmlEngine *, QJSEngine *);

    // Loads the libraries once `item`'s window has drawn no frame for a moment, or a few
    // seconds after the call when it keeps drawing, then starts the backend once that window
    // is quiet again (while the item lives). Once per process: later calls do nothing (a call whose
    // item goes before its window went quiet leaves the next one to do it).
    Q_INVOKABLE void loadWhenIdle(QQuickItem *item);

    // Whether a camera is attached, asked now on the GUI thread (loading Qt Multimedia if the
    // warm-up has not); the audio devices are not started. The app's one camera check: the
    // scan sheet and the proof sheet both ask it.
    Q_INVOKABLE bool cameraPresent();

    // The files loaded: the QML plugin of `import QtMultimedia`, then the backend that
    // QT_MEDIA_BACKEND names; those not installed are left out.
    static QStringList files();
    // True once the warm-up has run to its end: the libraries loaded and the backend started
    // (whatever they found).
    static bool loaded();

private:
    explicit MediaLibraries(QObject *parent = nullptr);
};

}  // namespace platform
