#include "app/WindowSteps.h"

#include "app/Logging.h"
#include "kit/Frames.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QJSValue>
#include <QPointer>
#include <QSet>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSGRendererInterface>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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
    // Where the window's frame requests wait for the frame under way (FrameRequestGate), a
    // slice made while a frame is drawn holds no one: it only waits for the last one's changes
    // to be taken, so each frame still takes one slice's.
    const bool waits = m_window && FrameRequestGate::gates(m_window) ? m_stage == Asked : m_stage != Idle;
    if (waits && m_window && m_window->isExposed()) {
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

// The samples' steps, one at a time, out of sight, each once the window has had no input for a
// while; none once they are no longer wanted.
class FirstDrawWarmer : public kit::DrawnOneAFrame {
public:
    static constexpr const char *name = "appFirstDrawWarmer";
    static constexpr const char *doneProperty = "_appFirstDrawsWarm";  // on the window

    FirstDrawWarmer(QQuickWindow *window, QQmlEngine *engine, std::function<bool()> wanted)
        : DrawnOneAFrame(window, name, doneProperty), m_wanted(std::move(wanted)),
          m_component(engine, QUrl(QStringLiteral("qrc:/Brimlow/App/DrawSamples.qml")), QQmlComponent::Asynchronous),
          m_grab(engine) {
        m_grab.setData("import QtQuick\n"
                       "ShaderEffectSource { x: -100000; y: -100000; live: false; Accessible.ignored: true }",
                       QUrl());
        m_sinceInput.start();
        window->installEventFilter(this);
        if (m_component.isLoading())
            connect(&m_component, &QQmlComponent::statusChanged, this, &FirstDrawWarmer::start);
        else
            QMetaObject::invokeMethod(this, &FirstDrawWarmer::start, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            m_sinceInput.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void start() {
        if (m_component.isLoading() || m_samples)
            return;
        if (m_window && m_component.isReady() && wanted())
            m_samples = qobject_cast<QQuickItem *>(m_component.create());
        if (!m_samples) {
            if (m_component.isError())
                qCWarning(lcApp).noquote() << "First draws:" << m_component.errorString();
        } else {
            // Out of sight: nothing culls it, so every step is drawn all the same.
            m_samples->setPosition({-100000, -100000});
            m_samples->setParentItem(m_window->contentItem());
            for (QQuickItem *step : m_samples->childItems())
                if (step->objectName() == QLatin1String("drawSample"))
                    m_steps.append(step);
        }
        next();
    }

    bool wanted() const { return !m_wanted || m_wanted(); }

    void allDrawn() override {
        m_window->removeEventFilter(this);
        delete m_samples.data();
    }

    int msUntilNext() override {
        if (m_steps.isEmpty() || !wanted())
            return 0;
        return int(std::max<qint64>(0, quietBeforeSampleMs - m_sinceInput.elapsed()));
    }

    QQuickItem *nextItem() override {
        if (!wanted()) {
            m_steps.clear();
            m_screen.clear();
            m_screenTaken = true;
        }
        while (!m_steps.isEmpty() && !m_steps.first())
            m_steps.removeFirst();
        if (!m_steps.isEmpty())
            return m_steps.takeFirst().data();
        if (!m_screenTaken)
            takeScreen();
        while (!m_screen.isEmpty()) {
            QPointer<QQuickItem> source = m_screen.takeFirst();
            if (!source || !source->isVisible() || source->width() < 1 || source->height() < 1)
                continue;
            if (source == m_page)
                return pictureFrame();
            auto *grab = qobject_cast<QQuickItem *>(m_grab.create());
            if (!grab)
                break;
            grab->setProperty("sourceItem", QVariant::fromValue(source.data()));
            grab->setSize(source->size());
            grab->setParentItem(m_window->contentItem());
            return grab;
        }
        return nullptr;
    }

    // The screen on show, as the switch's fade draws it: one item of each kind, then the whole.
    void takeScreen() {
        m_screenTaken = true;
        if (!m_grab.isReady()) {
            qCWarning(lcApp).noquote() << "First draws:" << m_grab.errorString();
            return;
        }
        QQuickItem *shown = nullptr;
        QList<QQuickItem *> pending{m_window->contentItem()};
        while (!pending.isEmpty() && !shown) {
            QQuickItem *item = pending.takeFirst();
            if (item->metaObject()->indexOfProperty("currentContent") >= 0)
                shown = item->property("currentContent").value<QQuickItem *>();
            pending += item->childItems();
        }
        if (!shown || !shown->parentItem())
            return;
        QSet<QString> kinds;
        pending = {shown};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            if (const QString kind = drawingKind(item); !kind.isEmpty() && !kinds.contains(kind)) {
                kinds.insert(kind);
                m_screen.append(item);
            }
            pending += item->childItems();
        }
        m_page = shown->parentItem();
        m_screen.append(m_page);
    }

    // The page the fade draws, drawn for a frame as the fade draws it: as its own layer, in its
    // place (at full opacity the layer's pixels are the page's own). A grab of it would draw
    // its texture another way (filtered, not a layer), which the fade's first frame would then
    // still have to make ready.
    QQuickItem *pictureFrame() {
        QQuickItem *page = m_page.data();
        if (!QQmlProperty::write(page, QStringLiteral("layer.enabled"), true))
            return nextItem();
        // Stands for the frame: drawn, it goes, and with it the layer, unless the fade has
        // begun meanwhile (the layer is then its picture).
        auto *marker = new QQuickItem(m_window->contentItem());
        marker->setVisible(false);
        connect(marker, &QObject::destroyed, page, [page] {
            if (!page->property("leaving").toBool())
                QQmlProperty::write(page, QStringLiteral("layer.enabled"), false);
        });
        return marker;
    }

    std::function<bool()> m_wanted;
    QQmlComponent m_component;
    QQmlComponent m_grab;
    QPointer<QQuickItem> m_samples;
    QList<QPointer<QQuickItem>> m_steps;
    QList<QPointer<QQuickItem>> m_screen;
    QPointer<QQuickItem> m_page;
    bool m_screenTaken = false;

    QElapsedTimer m_sinceInput;
};

void startWarmer(QQuickWindow *window, QQmlEngine *engine, std::function<bool()> wanted, std::function<void()> done) {
    auto *warmer = static_cast<FirstDrawWarmer *>(
        window->findChild<QObject *>(QLatin1String(FirstDrawWarmer::name), Qt::FindDirectChildrenOnly));
    if (!warmer)
        warmer = new FirstDrawWarmer(window, engine, std::move(wanted));
    warmer->whenDone(std::move(done));
}

// Whether some of `item`'s text is drawn from glyphs with no outline (a colour emoji's
// pictures, where the app's font lacks the character), which the renderer cannot draw from
// distance fields.
bool drawsPictureGlyphs(QQuickItem *item) {
    const QString text = item->property("text").toString();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    QTextLayout layout(text, item->property("font").value<QFont>());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        for (quint32 glyph : run.glyphIndexes())
            if (!font.boundingRect(glyph).isEmpty() && font.pathForGlyph(glyph).isEmpty())
                return true;
    }
    return false;
}

}  // namespace

QString drawingKind(QQuickItem *item) {
    if (!(item->flags() & QQuickItem::ItemHasContents))
        return {};
    const QMetaObject *mo = item->metaObject();
    while (mo->superClass() && QByteArray(mo->className()).contains("_QML"))
        mo = mo->superClass();
    QString kind = QString::fromLatin1(mo->className());
    // Drawn through an opacity below one, the renderer blends what it would otherwise draw
    // opaque (and an image takes another material); inside a clip, each kind gets a pipeline
    // of its own (a scissored one).
    qreal opacity = 1;
    bool clipped = false;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        opacity *= i->opacity();
        clipped = clipped || (i != item && i->clip());
    }
    if (kind == QLatin1String("QQuickRectangle")) {
        // Smoothed edges blend; otherwise a rectangle blends only where it lets through what
        // lies beneath.
        const QJSValue gradient = item->property("gradient").value<QJSValue>();
        const bool translucent = opacity < 1 || item->property("color").value<QColor>().alpha() < 255
                                 || (!gradient.isUndefined() && !gradient.isNull());
        kind += item->antialiasing() ? QLatin1String(" smooth")
                                     : translucent ? QLatin1String(" translucent") : QLatin1String(" opaque");
    } else {
        if (kind == QLatin1String("QQuickShaderEffect"))
            kind += QLatin1Char(' ') + item->property("fragmentShader").toUrl().toString();
        // Text always blends; anything else blends only when drawn through an opacity.
        const bool text = kind.startsWith(QLatin1String("QQuickText"));
        if (opacity < 1 && !text)
            kind += QLatin1String(" translucent");
        // Glyphs of a font with no outlines (a colour emoji's) are drawn from pictures, by
        // another material than the rest of the text.
        if (text && drawsPictureGlyphs(item))
            kind += QLatin1String(" picture glyphs");
    }
    if (clipped)
        kind += QLatin1String(" clipped");
    return kind;
}

bool isCpuRasteriser(const QByteArray &glRenderer) {
    // Mesa's llvmpipe and softpipe (also as "Gallium ... on llvmpipe"), its older swrast and
    // SWR, and Google's SwiftShader.
    const QByteArray r = glRenderer.toLower();
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr ", "swiftshader"})
        if (r.contains(name))
            return true;
    return false;
}

FrameRequestGate::FrameRequestGate(QWindow *window) : QObject(window), m_window(window) {
    m_longest.setSingleShot(true);
    m_longest.setInterval(longestHoldMs);
    connect(&m_longest, &QTimer::timeout, this, &FrameRequestGate::askAgain);
    window->installEventFilter(this);
}

void FrameRequestGate::frameBegins() {
    m_gating = true;
    m_drawing = true;
}

bool FrameRequestGate::gates(QWindow *window) {
    const auto *gate = window->findChild<FrameRequestGate *>(QString(), Qt::FindDirectChildrenOnly);
    return gate && gate->m_gating;
}

void FrameRequestGate::frameEnded() {
    // In this order: a request held after `m_drawing` was read true is asked again below.
    ++m_framesEnded;
    m_drawing = false;
    if (m_wanted.exchange(false))
        QMetaObject::invokeMethod(this, &FrameRequestGate::askAgain, Qt::QueuedConnection);
}

void FrameRequestGate::askAgain() {
    if (!m_held || !m_window)
        return;
    m_heldAt = ~quint64(0);  // goes through whatever is drawn now
    m_window->requestUpdate();
}

bool FrameRequestGate::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::UpdateRequest || watched != m_window)
        return QObject::eventFilter(watched, event);
    if (m_held) {
        if (m_framesEnded.load() == m_heldAt)
            return true;  // still the frame it waits for
        m_held = false;
        m_longest.stop();
        m_wanted = false;
        return QObject::eventFilter(watched, event);
    }
    // Read before `m_drawing`: a frame that ends in between counts as ended for this request.
    const quint64 ended = m_framesEnded.load();
    m_wanted = true;
    if (!m_drawing.load()) {
        m_wanted = false;
        return QObject::eventFilter(watched, event);
    }
    m_held = true;
    m_heldAt = ended;
    m_longest.start();
    return true;
}

void paceFramesToTheDisplay(QQuickWindow *window) {
    if (!window || !window->rendererInterface()
        || window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    // Xvfb and some drivers give no rate or a bogus one.
    qreal rate = window->screen() ? window->screen()->refreshRate() : 0;
    if (rate < 20 || rate > 500)
        rate = 60;
    const auto interval = std::chrono::nanoseconds(qint64(1e9 / rate));
    // Read and written on the render thread only.
    struct Pace {
        bool asked = false;
        bool cpu = false;
        std::chrono::steady_clock::time_point last;
    };
    auto pace = std::make_shared<Pace>();
    auto *gate = new FrameRequestGate(window);
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, gate, [pace, gate] {
        // Where the window's own thread draws (the basic render loop), it asks between frames.
        if (pace->cpu && QThread::currentThread() != QCoreApplication::instance()->thread())
            gate->frameBegins();
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [pace] {
        if (pace->asked)
            return;
        pace->asked = true;
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            pace->cpu = isCpuRasteriser(reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER)));
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [pace, interval] {
        // Where the window's own thread draws (the basic render loop), a wait would hold it.
        if (!pace->cpu || QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        const auto now = std::chrono::steady_clock::now();
        const auto due = pace->last + interval;
        if (now < due) {
            std::this_thread::sleep_until(due);
            pace->last = due;
        } else {
            pace->last = now;
        }
    }, Qt::DirectConnection);
    // The last of a frame's signals, also where a frame is dropped or only grabbed: after the
    // wait above.
    QObject::connect(window, &QQuickWindow::afterFrameEnd, gate, [gate] { gate->frameEnded(); },
                     Qt::DirectConnection);
}

void warmFirstDraws(QQuickWindow *window, QQmlEngine *engine, std::function<bool()> wanted,
                    std::function<void()> done) {
    const auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    // Only GL drivers are asked what they are; Qt's software back end runs no shaders.
    const bool opengl = window && window->rendererInterface()
                        && window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    if (!opengl || !engine || window->property(FirstDrawWarmer::doneProperty).toBool() || (wanted && !wanted())) {
        finish();
        return;
    }
    // The driver's name, read on the render thread in its next frame (its context current).
    QPointer<QQuickWindow> w(window);
    auto asked = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [=] {
        if (asked->exchange(true))
            return;
        QByteArray renderer;
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
        QMetaObject::invokeMethod(w, [=] {
            qCDebug(lcApp).noquote() << "First draws: renderer" << renderer;
            if (w && isCpuRasteriser(renderer) && (!wanted || wanted()))
                startWarmer(w, engine, wanted, finish);
            else
                finish();
        }, Qt::QueuedConnection);
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    window->update();
}

}  // namespace app
