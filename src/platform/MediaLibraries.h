#pragma once
// Qt Multimedia's libraries (its QML plugin, and the media backend with FFmpeg's hundred-odd
// libraries) take a few hundred milliseconds of dynamic linking when first used. A screen that
// offers something needing them (the food tracker, whose scan sheet checks for a camera) asks
// for them here: they load on a worker thread once its window has gone quiet, so that nothing
// is left to link when the user opens that thing. Loading them while frames are drawn would
// hold the render thread on the linker's lock. Exposed to QML as the singleton
// `MediaLibraries` of Brimlow.Platform.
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
    // seconds after the call when it keeps drawing. Once per process: later calls do nothing
    // (a call whose item goes before its window went quiet leaves the next one to do it).
    Q_INVOKABLE void loadWhenIdle(QQuickItem *item);

    // The files loaded: the QML plugin of `import QtMultimedia`, then the backend that
    // QT_MEDIA_BACKEND names; those not installed are left out.
    static QStringList files();
    // True once the loading has run (whatever it found).
    static bool loaded();

private:
    explicit MediaLibraries(QObject *parent = nullptr);
};

}  // namespace platform
