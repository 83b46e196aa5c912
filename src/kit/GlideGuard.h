#pragma once
// A press on a list that is still moving (gliding on after a flick or a few wheel notches)
// stops it, as on a phone: the press and the click it starts reach no row or button, and a
// drag that begins with it moves the list at once. Qt's own flickables take such a press only
// after a fast enough flick; after the wheel, or a slow glide, the click went to whatever row
// was passing under the pointer.
//
// Only a press on the list itself counts: one on anything drawn over it that takes presses
// (a floating button, a bar, a sheet, an alert and the dimmed screen under it) goes there as
// usual, while the list glides on.
//
// One filter serves every window of the application and every Flickable, ListView,
// GridView and ScrollView in them.
#include <QObject>
#include <QPointF>

class QQuickItem;
class QQuickWindow;

namespace kit {

class GlideGuard : public QObject {
    Q_OBJECT
public:
    // Installs the guard on the application, once; later calls do nothing.
    static void install();

    // Stops the moving lists of `window` that a press at `scenePoint` lands on (the list is
    // the topmost thing there that takes a press, or holds it); the innermost of them, or null
    // when none was stopped.
    static QQuickItem *stopGlideAt(QQuickWindow *window, QPointF scenePoint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_pressTaken = false;  // the last mouse press went to a stopped list: so does its double click
};

}  // namespace kit
