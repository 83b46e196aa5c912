#pragma once
// Work spread over a window's frames without tying the window's thread to its render thread.
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlIncubationController>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QWindow>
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
// Where the window's frame requests wait for the frame under way instead (FrameRequestGate), a
// slice waits only until the last one's changes have been taken. The window's own controller
// makes a slice after each frame without that wait.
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
// draws it (a rectangle's smoothed edges or blending, an effect's shader), whether it is drawn
// through an opacity below one, inside a clip, or (text) from glyph pictures; empty for an item
// that draws nothing itself.
QString drawingKind(QQuickItem *item);

// On a rasteriser that runs on the CPU the swap does not wait for the display (no vsync), so
// while an animation runs on the render thread (a spinner, a fade) it draws frame after frame,
// hundreds a second, taking the cores the window's thread and the workers need, and its
// animations step by a display's frame each time. There, this has the render thread wait after
// each swap until a display's frame (the screen's refresh interval) has passed since the one
// before, as a swap that waits for the display would, and has the window's thread ask for a
// frame only between frames (FrameRequestGate). Elsewhere it does nothing.
void paceFramesToTheDisplay(QQuickWindow *window);

// With a render thread, the window's thread makes a frame by handing its changes over and
// waiting until the render thread takes them, which it does only between frames: a frame asked
// for while the render thread draws a slow one (the first that draws a new kind, compiled on a
// CPU rasteriser) holds the window's thread until that one is done, input and timers with it.
// This holds such a request (the window's UpdateRequest) back instead and asks again as the
// frame under way ends; the window's thread goes on answering meanwhile. A request held once
// goes through the next time whatever the render thread is doing then, so changes are never
// held past one frame even while frames follow each other (a spinner), nor past
// `longestHoldMs` when a frame never ends. The render thread says when a frame begins and
// ends; a child of the window, watching its events.
class FrameRequestGate : public QObject {
    Q_OBJECT
public:
    static constexpr int longestHoldMs = 250;
    explicit FrameRequestGate(QWindow *window);
    // On the render thread.
    void frameBegins();
    void frameEnded();
    // Whether `window` has a gate that has seen a frame drawn on a render thread.
    static bool gates(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askAgain();

    QPointer<QWindow> m_window;
    std::atomic<bool> m_gating{false};
    std::atomic<bool> m_drawing{false};
    std::atomic<quint64> m_framesEnded{0};
    std::atomic<bool> m_wanted{false};  // a request is held: ask again once the frame ends
    // The window's thread's own.
    bool m_held = false;
    quint64 m_heldAt = 0;  // frames ended when it was held
    QTimer m_longest;
};

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isCpuRasteriser(const QByteArray &glRenderer);

// How long the window must have had no input before the next sample is drawn.
constexpr int quietBeforeSampleMs = 400;

}  // namespace app
