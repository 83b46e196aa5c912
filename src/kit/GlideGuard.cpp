#include "kit/GlideGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>

namespace kit {
namespace {

bool stopWithin(QQuickItem *item, QPointF scenePoint) {
    bool stopped = false;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        // Only a clipped item keeps its children inside itself.
        const bool inside = child->contains(child->mapFromScene(scenePoint));
        if (!inside && child->clip())
            continue;
        if (inside && child->inherits("QQuickFlickable") && child->property("moving").toBool()) {
            QMetaObject::invokeMethod(child, "cancelFlick");
            QMetaObject::invokeMethod(child, "returnToBounds");
            stopped = true;
        }
        stopped = stopWithin(child, scenePoint) || stopped;
    }
    return stopped;
}

}  // namespace

void GlideGuard::install() {
    static GlideGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new GlideGuard(qApp);
    qApp->installEventFilter(guard);
}

bool GlideGuard::stopGlideAt(QQuickWindow *window, QPointF scenePoint) {
    return window && stopWithin(window->contentItem(), scenePoint);
}

bool GlideGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window)
            return false;
        if (m_mouseHeld)
            return true;
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_mouseHeld = stopGlideAt(window, mouse->scenePosition());
        return m_mouseHeld;
    }
    case QEvent::MouseMove:
        return m_mouseHeld && qobject_cast<QQuickWindow *>(watched);
    case QEvent::MouseButtonRelease:
        if (!m_mouseHeld || !qobject_cast<QQuickWindow *>(watched))
            return false;
        m_mouseHeld = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        return true;
    case QEvent::TouchBegin: {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window)
            return false;
        bool stopped = false;
        for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points())
            stopped = stopGlideAt(window, point.scenePosition()) || stopped;
        m_touchHeld = stopped;
        return stopped;
    }
    case QEvent::TouchUpdate:
        return m_touchHeld && qobject_cast<QQuickWindow *>(watched);
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        if (!m_touchHeld || !qobject_cast<QQuickWindow *>(watched))
            return false;
        m_touchHeld = false;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace kit
