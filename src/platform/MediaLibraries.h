#pragma once
// Qt Multimedia's first use costs a few hundred milliseconds: dynamic linking of its libraries
// (its QML plugin, and the media backend with FFmpeg's hundred-odd libraries), then the
// backend's start (its codecs, the sound server, the cameras). A screen that offers something
// needing it (the food tracker, whose scan sheet checks for a camera) asks for it here while
// the user reads that screen: the libraries load on a worker thread once its window has gone
// quiet (loading them while frames are drawn would hold the render thread on the linker's
// lock), then the devices are asked for once on the GUI thread. Exposed to QML as the
// singleton `MediaLibraries` of Brimlow.Platform.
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
    // seconds after the call when it keeps drawing, then asks for the devices in `item`'s
    // engine (while the item lives). Once per process: later calls do nothing (a call whose
    // item goes before its window went quiet leaves the next one to do it).
    Q_INVOKABLE void loadWhenIdle(QQuickItem *item);

    // The files loaded: the QML plugin of `import QtMultimedia`, then the backend that
    // QT_MEDIA_BACKEND names; those not installed are left out.
    static QStringList files();
    // True once the libraries' loading has run (whatever it found).
    static bool loaded();

private:
    explicit MediaLibraries(QObject *parent = nullptr);
};

}  // namespace platform
