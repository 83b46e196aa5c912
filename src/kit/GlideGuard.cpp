#include "kit/GlideGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>

#include <algorithm>

namespace kit {
namespace {

// Whether a press on `item` would stay there: it takes mouse buttons or touch points, or
// holds a pointer handler that acts on presses.
bool takesPress(const QQuickItem *item) {
    if ((item->acceptedMouseButtons() & Qt::LeftButton) || item->acceptTouchEvents())
        return true;
    const QObjectList &children = item->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        return child->inherits("QQuickPointerHandler") && !child->inherits("QQuickHoverHandler")
               && !child->inherits("QQuickWheelHandler") && child->property("enabled").toBool();
    });
}

// The topmost item at `scenePoint` that a press there reaches first, searched in the order
// Qt Quick delivers it: children before their parent, the later of siblings at the same z
// first; hidden and disabled items and their children are passed over, and a clipping item
// keeps its children's reach inside it. The popup layer counts only where something on it
// (a popup, the dimmed screen behind a modal one) lies under the point.
QQuickItem *topmostAt(QQuickItem *item, QPointF scenePoint) {
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (!inside && item->clip())
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->isVisible() || !(*it)->isEnabled())
            continue;
        if (QQuickItem *hit = topmostAt(*it, scenePoint))
            return hit;
    }
    if (!inside || item->inherits("QQuickOverlay"))
        return nullptr;
    if (item->parentItem() && item->parentItem()->inherits("QQuickOverlay"))
        return item;
    return takesPress(item) ? item : nullptr;
}

bool isMovingList(const QQuickItem *item) {
    return item->inherits("QQuickFlickable") && item->property("moving").toBool()
           && item->property("interactive").toBool();
}

// Hands a press to `list` alone: the list takes it as the start of a drag, and `original`
// (the press as it came) makes the list its grabber, so the moves and the release that
// follow go to the list and nowhere else.
void handOver(QQuickItem *list, QPointerEvent *original, const QEventPoint &point) {
    const QPointF scene = point.scenePosition();
    QMouseEvent press(QEvent::MouseButtonPress, list->mapFromScene(scene), scene, point.globalPosition(),
                      Qt::LeftButton, Qt::LeftButton, original->modifiers(), QPointingDevice::primaryPointingDevice());
    press.setTimestamp(original->timestamp());
    QCoreApplication::sendEvent(list, &press);
    original->setExclusiveGrabber(point, list);
}

}  // namespace

void GlideGuard::install() {
    static GlideGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new GlideGuard(qApp);
    qApp->installEventFilter(guard);
}

QQuickItem *GlideGuard::stopGlideAt(QQuickWindow *window, QPointF scenePoint) {
    if (!window)
        return nullptr;
    QQuickItem *hit = topmostAt(window->contentItem(), scenePoint);
    // Every moving list that holds what was hit in its content, or was hit itself; not one
    // that only carries it beside its content (a scroll bar).
    QQuickItem *innermost = nullptr;
    for (QQuickItem *from = hit, *item = hit; item; from = item, item = item->parentItem()) {
        if (!isMovingList(item))
            continue;
        if (item != hit && from != item->property("contentItem").value<QQuickItem *>())
            continue;
        QMetaObject::invokeMethod(item, "cancelFlick");
        QMetaObject::invokeMethod(item, "returnToBounds");
        if (!innermost)
            innermost = item;
    }
    return innermost;
}

bool GlideGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Only the window's own presses: the ones Qt makes from a touch for an item are no
        // QMouseEvent objects, so nothing is read of an event before the window is known.
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QQuickItem *list = stopGlideAt(window, mouse->scenePosition());
        m_pressTaken = list;
        if (list)
            handOver(list, mouse, mouse->point(0));
        return m_pressTaken;
    }
    case QEvent::MouseButtonDblClick:
        return m_pressTaken && qobject_cast<QQuickWindow *>(watched);
    case QEvent::TouchBegin: {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!window || touch->points().isEmpty())
            return false;
        const QEventPoint &point = touch->points().first();
        QQuickItem *list = stopGlideAt(window, point.scenePosition());
        if (list)
            handOver(list, touch, point);
        return list;
    }
    default:
        return false;
    }
}

}  // namespace kit
