#include "platform/MediaLibraries.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

namespace platform {
namespace {

// How long the window must draw nothing before the loading starts, and the longest wait for
// a window that keeps drawing.
constexpr int quietMs = 250;
constexpr int longestWaitMs = 3000;

enum class Stage { NotAsked, Waiting, Started };
Stage stage = Stage::NotAsked;  // main thread only
std::atomic<bool> done{false};

void start() {
    stage = Stage::Started;
    const QStringList paths = MediaLibraries::files();
    // The global pool's threads are waited for when the application ends.
    QThreadPool::globalInstance()->start([paths] {
        for (const QString &path : paths) {
            // Held for the life of the process (Qt opens the same files again when they are
            // used, which then costs nothing); every symbol bound here, not later on the
            // thread that uses them.
            QLibrary library(path);
            library.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
            if (!library.load())
                qCWarning(lcModules, "Media libraries: %s", qPrintable(library.errorString()));
        }
        done = true;
    });
}

// Watches an item's window until it has drawn nothing for a moment, then starts the loading.
// It goes with its item.
class QuietWatch : public QObject {
public:
    explicit QuietWatch(QQuickItem *item) : QObject(item) {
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
            stage = Stage::NotAsked;  // the item went first: the next one asks again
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
        if (stage == Stage::Waiting)
            start();
        deleteLater();
    }

    QTimer m_quiet;
    QTimer m_longest;
    QMetaObject::Connection m_frames;
};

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
    new QuietWatch(item);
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
