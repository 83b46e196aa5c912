#pragma once
// Work spread over a window's frames without tying the window's thread to its render thread.
#include <QQmlIncubationController>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace app {

// Makes what QML asks to make asynchronously (an incubated object, a Loader's `asynchronous`
// content, a list's rows beyond the visible ones) a few milliseconds at a time, every 16 ms,
// on the window's thread. The window's own controller makes a slice after each frame and asks
// for a frame after each slice: with the threaded render loop, each such frame made the
// window's thread wait for a render thread busy with a slow frame (a new screen's shaders).
class TimedIncubation : public QObject, public QQmlIncubationController {
    Q_OBJECT
public:
    explicit TimedIncubation(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    QTimer m_timer;
};

// Gives `engine` a TimedIncubation, which it owns, unless it has a controller already.
void installTimedIncubation(QQmlEngine &engine);

// The same from QML, for an engine its host made plain (asynchronous work in an engine
// without a controller is never made): `WindowIncubation {}`.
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

}  // namespace app
