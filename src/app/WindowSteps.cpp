#include "app/WindowSteps.h"

#include "app/Logging.h"
#include "kit/Frames.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <atomic>
#include <memory>

namespace app {

namespace {
constexpr int sliceMs = 10;  // of a 16 ms tick: the rest is left to events and frames
}

TimedIncubation::TimedIncubation(QObject *parent) : QObject(parent) {
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &TimedIncubation::slice);
}

void TimedIncubation::setWindow(QQuickWindow *window) {
    if (window == m_window)
        return;
    disconnect(m_synced);
    disconnect(m_swapped);
    m_window = window;
    m_stage = Idle;
    if (!window)
        return;
    // Both on the render thread: a sync (the one that takes the slice's changes, or another's
    // that starts a frame the slice's would wait for), then the frame drawn after it.
    m_synced = connect(window, &QQuickWindow::beforeSynchronizing, this, [this] {
        int idle = Idle;
        if (!m_stage.compare_exchange_strong(idle, Drawing)) {
            int asked = Asked;
            m_stage.compare_exchange_strong(asked, Synced);
        }
    }, Qt::DirectConnection);
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, [this] { m_stage = Idle; }, Qt::DirectConnection);
}

void TimedIncubation::slice() {
    // A frame that never comes (the window hidden meanwhile) holds the work back a while only.
    constexpr int longestWaitMs = 500;
    if (m_stage != Idle && m_window && m_window->isExposed()) {
        if (!m_waiting.isValid())
            m_waiting.start();
        if (m_waiting.elapsed() < longestWaitMs)
            return;
    }
    m_waiting.invalidate();
    m_stage = Idle;
    incubateFor(sliceMs);
    if (m_window && m_window->isExposed() && incubatingObjectCount() > 0) {
        m_stage = Asked;
        m_window->update();  // a frame even when the slice changed nothing drawn
    }
}

void TimedIncubation::incubatingObjectCountChanged(int count) {
    if (count > 0 && !m_timer.isActive())
        m_timer.start();
    else if (count == 0)
        m_timer.stop();
}

void installTimedIncubation(QQmlEngine &engine, QQuickWindow *window) {
    if (!engine.incubationController())
        engine.setIncubationController(new TimedIncubation(&engine));
    if (auto *timed = dynamic_cast<TimedIncubation *>(engine.incubationController()); timed && window)
        timed->setWindow(window);
}

void WindowIncubation::componentComplete() {
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    auto *item = qobject_cast<QQuickItem *>(parent());
    installTimedIncubation(*engine, item ? item->window() : nullptr);
    if (item && !item->window()) {
        connect(item, &QQuickItem::windowChanged, this, [engine](QQuickWindow *window) {
            installTimedIncubation(*engine, window);
        });
    }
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

namespace {

// The samples' steps, one at a time, out of sight.
class FirstDrawWarmer : public kit::DrawnOneAFrame {
public:
    static constexpr const char *name = "appFirstDrawWarmer";
    static constexpr const char *doneProperty = "_appFirstDrawsWarm";  // on the window

    FirstDrawWarmer(QQuickWindow *window, QQmlEngine *engine)
        : DrawnOneAFrame(window, name, doneProperty),
          m_component(engine, QUrl(QStringLiteral("qrc:/Brimlow/App/DrawSamples.qml")), QQmlComponent::Asynchronous) {
        if (m_component.isLoading())
            connect(&m_component, &QQmlComponent::statusChanged, this, &FirstDrawWarmer::start);
        else
            QMetaObject::invokeMethod(this, &FirstDrawWarmer::start, Qt::QueuedConnection);
    }


private:
    void start() {
        if (m_component.isLoading() || m_samples)
            return;
        if (m_window && m_component.isReady())
            m_samples = qobject_cast<QQuickItem *>(m_component.create());
        if (!m_samples) {
            qCWarning(lcApp).noquote() << "First draws:" << m_component.errorString();
        } else {
            // Out of sight: nothing culls it, so every step is drawn all the same.
            m_samples->setPosition({-100000, -100000});
            m_samples->setParentItem(m_window->contentItem());
            for (QQuickItem *step : m_samples->childItems())
                m_steps.append(step);
        }
        next();
    }

    void allDrawn() override { delete m_samples.data(); }

    QQuickItem *nextItem() override {
        while (!m_steps.isEmpty() && !m_steps.first())
            m_steps.removeFirst();
        return m_steps.isEmpty() ? nullptr : m_steps.takeFirst().data();
    }

    QQmlComponent m_component;
    QPointer<QQuickItem> m_samples;
    QList<QPointer<QQuickItem>> m_steps;
};

}  // namespace

void warmFirstDraws(QQuickWindow *window, QQmlEngine *engine, std::function<void()> done) {
    // The software renderer makes nothing ready ahead: it runs no shaders.
    const bool software = window && window->rendererInterface()
                          && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (!window || !engine || software || window->property(FirstDrawWarmer::doneProperty).toBool()) {
        if (done)
            done();
        return;
    }
    auto *warmer = static_cast<FirstDrawWarmer *>(
        window->findChild<QObject *>(QLatin1String(FirstDrawWarmer::name), Qt::FindDirectChildrenOnly));
    if (!warmer)
        warmer = new FirstDrawWarmer(window, engine);
    warmer->whenDone(std::move(done));
}

}  // namespace app
