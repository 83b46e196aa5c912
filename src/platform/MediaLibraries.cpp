#include "platform/MediaLibraries.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

namespace platform {
namespace {

// How long the window must draw nothing before each step starts, and the longest wait for a
// window that keeps drawing.
constexpr int quietMs = 250;
constexpr int longestWaitMs = 3000;

enum class Stage { NotAsked, Waiting, Started };
Stage stage = Stage::NotAsked;  // main thread only
std::atomic<bool> done{false};

// On a worker thread.
void loadLibraries(const QStringList &paths) {
    for (const QString &path : paths) {
        // Held for the life of the process (Qt opens the same files again when they are used,
        // which then costs nothing); every symbol bound here, not on the thread that uses them.
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
        if (!library.load())
            qCWarning(lcModules, "Media libraries: %s", qPrintable(library.errorString()));
    }
}

// Qt Multimedia's devices, asked for once on the GUI thread where they live: the backend then
// lists its codecs, opens the sound server and finds the cameras, which takes longer than a
// frame; later askers get them at once.
void startDevices(QQuickItem *item) {
    QQmlEngine *engine = item ? qmlEngine(item) : nullptr;
    if (!engine)
        return;
    QQmlComponent devices(engine);
    devices.setData("import QtMultimedia\nMediaDevices {}\n", QUrl());
    std::unique_ptr<QObject> asked(devices.create());
    if (asked)
        asked->property("videoInputs");
    else
        qCWarning(lcModules, "Media libraries: %s", qPrintable(devices.errorString()));
}

// Watches an item's window until it has drawn nothing for a moment, then runs `then` with the
// item. It goes with its item.
class QuietWatch : public QObject {
public:
    QuietWatch(QQuickItem *item, std::function<void(QQuickItem *)> then) : QObject(item), m_then(std::move(then)) {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(quietMs);
        m_longest.setSingleShot(true);
        m_longest.setInterval(longestWaitMs);
        connect(&m_quiet, &QTimer::timeout, this, &QuietWatch::fire);
        connect(&m_longest, &QTimer::timeout, this, &QuietWatch::fire);
        connect(item, &QQuickItem::windowChanged, this, &QuietWatch::watch);
        watch(item->window());
    }
    ~QuietWatch() override {
        if (stage == Stage::Waiting)
            stage = Stage::NotAsked;  // the item went before the loading started: the next one asks again
    }

private:
    void watch(QQuickWindow *window) {
        disconnect(m_frames);
        if (!window) {
            m_quiet.stop();
            return;
        }
        // Every frame puts the start back. Frames are swapped on the render thread.
        m_frames = connect(window, &QQuickWindow::frameSwapped, this, [this] { m_quiet.start(); },
                           Qt::QueuedConnection);
        m_quiet.start();
        if (!m_longest.isActive())
            m_longest.start();
    }
    void fire() {
        if (m_then)
            std::exchange(m_then, {})(qobject_cast<QQuickItem *>(parent()));
        deleteLater();
    }

    std::function<void(QQuickItem *)> m_then;
    QTimer m_quiet;
    QTimer m_longest;
    QMetaObject::Connection m_frames;
};

void start(QQuickItem *item) {
    stage = Stage::Started;
    const QStringList paths = MediaLibraries::files();
    if (paths.isEmpty()) {
        done = true;
        return;
    }
    QPointer<QQuickItem> asker(item);
    // The global pool's threads are waited for when the application ends.
    QThreadPool::globalInstance()->start([paths, asker] {
        loadLibraries(paths);
        done = true;
        // The devices once the window is quiet again: a screen opened meanwhile comes first.
        QMetaObject::invokeMethod(
            MediaLibraries::instance(),
            [asker] {
                if (asker)
                    new QuietWatch(asker, startDevices);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

MediaLibraries::MediaLibraries(QObject *parent) : QObject(parent) {}

MediaLibraries *MediaLibraries::instance() {
    static MediaLibraries *libraries = new MediaLibraries;  // lives as long as the process
    return libraries;
}

MediaLibraries *MediaLibraries::create(QQmlEngine *, QJSEngine *) {
    MediaLibraries *m = instance();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void MediaLibraries::loadWhenIdle(QQuickItem *item) {
    if (!item || stage != Stage::NotAsked)
        return;
    stage = Stage::Waiting;
    new QuietWatch(item, start);
}

QStringList MediaLibraries::files() {
    QStringList found;
    const QString qml = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                        QStringLiteral("/QtMultimedia/libquickmultimediaplugin.so");
    if (QFileInfo::exists(qml))
        found << qml;
    // The backend Qt picks by the same name (the app names one at start-up).
    const QString backend = qEnvironmentVariable("QT_MEDIA_BACKEND");
    static const QRegularExpression name(QStringLiteral("^[a-z0-9]+$"));
    if (QCoreApplication::instance() && name.match(backend).hasMatch()) {
        for (const QString &dir : QCoreApplication::libraryPaths()) {
            const QString path = dir + QStringLiteral("/multimedia/lib") + backend + QStringLiteral("mediaplugin.so");
            if (QFileInfo::exists(path)) {
                found << path;
                break;
            }
        }
    }
    return found;
}

bool MediaLibraries::loaded() {
    return done;
}

}  // namespace platform
