#include "platform/desktop/MediaLibraries.h"

#include "platform/Logging.h"
#include "platform/ModuleLoader.h"
#include "platform/desktop/media/CamerasModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPointer>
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

// The camera list (media/Cameras.cpp), loaded once on whichever thread asks first.
CamerasModule *cameras() {
    static CamerasModule *const module =
        loadPlugin<CamerasModule>("Media libraries", QStringLiteral("libbrimlow_cameras.so"), BRIMLOW_CAMERAS_BUILT);
    return module;
}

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
    cameras();
}

// Qt Multimedia's backend started once on the GUI thread, where its objects live: it lists its
// codecs and finds the cameras, which takes longer than a frame; later askers get them at once.
// Its audio service is left alone: it would connect to the sound server, which only recording
// and playing need (and which warns on a machine without one).
void startBackend() {
    if (CamerasModule *module = cameras())
        module->cameraPresent();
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
        // The backend once the window is quiet again: a screen opened meanwhile comes first.
        QMetaObject::invokeMethod(
            MediaLibraries::instance(),
            [asker] {
                if (!asker) {
                    done = true;
                    return;
                }
                new QuietWatch(asker, [](QQuickItem *) {
                    startBackend();
                    done = true;
                });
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

bool MediaLibraries::cameraPresent() {
    CamerasModule *module = cameras();
    return module && module->cameraPresent();
}

bool MediaLibraries::loaded() {
    return done;
}

}  // namespace platform
