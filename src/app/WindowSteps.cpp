#include "app/WindowSteps.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace app {

namespace {
constexpr int sliceMs = 10;  // of a 16 ms tick: the rest is left to events and frames
}

TimedIncubation::TimedIncubation(QObject *parent) : QObject(parent) {
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] { incubateFor(sliceMs); });
}

void TimedIncubation::incubatingObjectCountChanged(int count) {
    if (count > 0 && !m_timer.isActive())
        m_timer.start();
    else if (count == 0)
        m_timer.stop();
}

void installTimedIncubation(QQmlEngine &engine) {
    if (!engine.incubationController())
        engine.setIncubationController(new TimedIncubation(&engine));
}

void WindowIncubation::componentComplete() {
    if (QQmlEngine *engine = qmlEngine(this))
        installTimedIncubation(*engine);
}

void FrameWatch::waitUntilDrawn() {
    QQuickWindow *w = window();
    if (!w) {
        QMetaObject::invokeMethod(this, &FrameWatch::drawn, Qt::QueuedConnection);
        return;
    }
    w->update();
    // Both on the render thread: the frame that takes what was shown, then its swap. The
    // connections go with this item.
    connect(w, &QQuickWindow::afterSynchronizing, this, [this, w] {
        connect(w, &QQuickWindow::frameSwapped, this, [this] {
            QMetaObject::invokeMethod(this, &FrameWatch::drawn, Qt::QueuedConnection);
        }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

}  // namespace app
