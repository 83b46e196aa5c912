#pragma once
// Work spread over a window's frames without tying the window's thread to its render thread.
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlIncubationController>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace app {

// Makes what QML asks to make asynchronously (an incubated object, a Loader's `asynchronous`
// content, a list's rows beyond the visible ones) a few milliseconds at a time, every 16 ms,
// on the window's thread. With a window, a slice waits until what the one before made has
// been drawn: with the threaded render loop the window's thread hands each change to the
// render thread and waits for it to take it, so a change made while the render thread draws a
// slow frame (a new screen's first) would hold the window's thread until that frame is done.
// The window's own controller makes a slice after each frame without that wait.
class TimedIncubation : public QObject, public QQmlIncubationController {
    Q_OBJECT
public:
    explicit TimedIncubation(QObject *parent = nullptr);
    // The window whose frames the slices wait for (none: every 16 ms regardless).
    void setWindow(QQuickWindow *window);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void slice();

    // Idle: the render thread waits for changes; Asked: a slice's changes wait for their
    // frame; Synced, Drawing: the render thread draws a frame (with the slice's changes).
    enum Stage { Idle, Asked, Synced, Drawing };
    QTimer m_timer;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_swapped;
    std::atomic<int> m_stage{Idle};
    QElapsedTimer m_waiting;  // since a slice first waited for the render thread
};

// Gives `engine` a TimedIncubation, which it owns, unless it has a controller already; with a
// window, its slices follow that window's frames (a controller of this kind gets the window).
void installTimedIncubation(QQmlEngine &engine, QQuickWindow *window = nullptr);

// The same from QML, for an engine its host made plain (asynchronous work in an engine
// without a controller is never made): `WindowIncubation {}` in an item, whose window the
// slices follow.
class WindowIncubation : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    using QObject::QObject;
    void classBegin() override {}
    void componentComplete() override;
};

// Tells when what was just shown in the item's window has been drawn: `drawn()` comes (on the
// window's thread) once a frame synchronized after waitUntilDrawn() is on screen. A screen
// that is expensive to draw the first time is drawn once before anything moves.
class FrameWatch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    using QQuickItem::QQuickItem;
    Q_INVOKABLE void waitUntilDrawn();

signals:
    void drawn();
};

// The render thread makes a kind of drawing (a material in a blend state, into the window or
// into a layer) ready the first time a frame draws it. A GPU driver builds one in a few
// milliseconds; a rasteriser that runs on the CPU (Mesa's llvmpipe) compiles code for it,
// 10-50 ms a kind, so a screen that brings many new kinds at once holds the render thread for
// one long frame, and the window's thread with it as soon as it asks for the next frame. On
// such a rasteriser, while `wanted()` holds (a switch to those screens still to come), this
// draws a sample of every kind the later screens and the switch to them draw
// (DrawSamples.qml), then each kind the screen on show draws, into a texture as the switch's
// fade draws it (one item of the screen for each kind, then the whole screen), out of sight,
// one kind a frame, each only once the window has had no
// input for a while, so a keystroke or a tap never waits for more than one kind; it stops
// once `wanted()` no longer holds. Calls `done` when all are drawn or it stopped, or at once
// where nothing is to be gained (another rasteriser, Qt's software back end, no window).
void warmFirstDraws(QQuickWindow *window, QQmlEngine *engine, std::function<bool()> wanted,
                    std::function<void()> done = {});

// The kind of drawing the renderer makes ready for `item`'s own content, by the Qt class that
// draws it (a rectangle's smoothed edges or blending, an effect's shader); empty for an item
// that draws nothing itself.
QString drawingKind(QQuickItem *item);

// On a rasteriser that runs on the CPU the swap does not wait for the display (no vsync), so
// while an animation runs on the render thread (a spinner, a fade) it draws frame after frame,
// hundreds a second, taking the cores the window's thread and the workers need, and its
// animations step by a display's frame each time. There, this has the render thread wait after
// each swap until a display's frame (the screen's refresh interval) has passed since the one
// before, as a swap that waits for the display would. Elsewhere it does nothing.
void paceFramesToTheDisplay(QQuickWindow *window);

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isCpuRasteriser(const QByteArray &glRenderer);

// How long the window must have had no input before the next sample is drawn.
constexpr int quietBeforeSampleMs = 400;

}  // namespace app
