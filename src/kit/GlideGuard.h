#pragma once
// A press on a list that is still moving (gliding on after a flick or a few wheel notches)
// only stops it, as on a phone: the press and the click it starts reach no row or button.
// Qt's own flickables take such a press only after a touch flick; after the wheel, and
// for a mouse, the click went to whatever row was passing under the pointer.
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

    // Stops every moving flickable of `window` under `scenePoint`; whether there was one.
    static bool stopGlideAt(QQuickWindow *window, QPointF scenePoint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_mouseHeld = false;  // a stopping press is down: its moves and release go nowhere
    bool m_touchHeld = false;
};

}  // namespace kit
