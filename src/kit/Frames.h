#pragma once
// How the window's frames follow a change: started at once, and drawn without first making the
// glyphs of the screens' text.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <vector>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace kit {

// Shows items one at a time, each until a frame with it has been drawn, then the next: what the
// render thread does the first time it draws something (a glyph's upload, a driver's shader
// build) spread over frames, a thing a frame. A subclass gives the items (nextItem()); each is
// deleted once drawn. When there are none left, `doneProperty` is set on the window, the
// waiting calls are called and the object goes. Lives as a child of the window, named `name`.
// A subclass may hold the next item back a while (msUntilNext()), so that it is drawn when
// nothing else is.
class DrawnOneAFrame : public QObject {
public:
    // Adds a call for when all are drawn.
    void whenDone(std::function<void()> done);

protected:
    DrawnOneAFrame(QQuickWindow *window, const char *name, const char *doneProperty);
    ~DrawnOneAFrame() override;

    // The next item to draw, shown and in the window's scene; null when there are no more.
    virtual QQuickItem *nextItem() = 0;
    // Deletes the item drawn and shows the next one.
    void next();
    // Called once all are drawn, before the waiting calls.
    virtual void allDrawn() {}
    // How long to wait before the next item is asked for; 0: at once. Asked again after the wait.
    virtual int msUntilNext() { return 0; }

    QPointer<QQuickWindow> m_window;

private:
    enum Stage { Idle, Shown, Synced, Drawn };
    void finish();
    void showNext();

    const char *m_doneProperty;
    QPointer<QQuickItem> m_item;
    std::atomic<int> m_stage{Idle};
    std::vector<std::function<void()>> m_done;
    QTimer *m_wait = nullptr;
};

// Qt's platform layer holds a requested frame back 5 ms to gather more changes into it; the
// scene graph's render thread already paces the frames, so a tap or a keystroke is drawn at
// once instead. Before the first window shows; a value set in the environment stays.
void drawChangesAtOnce();

// The render thread keeps its own glyph cache per font face, and a glyph it has not drawn yet
// is made and uploaded in the frame that first shows it, growing the cache's texture (up to
// 10 ms in one frame). This draws the characters the screens' texts are made of, once per
// face (the app's font at each weight the screens use, and every icon), out of sight, a face a
// frame, so later frames find them made. After the fonts are warm (warmFontEngines); calls
// `done` when all are drawn, or at once when the window is gone.
void warmGlyphCaches(QQuickWindow *window, QQmlEngine *engine, std::function<void()> done = {});

// While a screen is built out of sight to replace the one on show, its dearest effects (a bar's
// blur: offscreen passes whose pipelines the first frame makes) are held back, so that frame
// and the one that brings them in are two frames, not one long one; both are drawn before the
// new screen is shown. Items made while `held` is false have their effects from the first frame.
// The singleton `LateEffects` of Brimlow.Kit, one per engine.
class LateEffects : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
public:
    explicit LateEffects(QObject *parent = nullptr) : QObject(parent) {}
    bool held() const { return m_held; }
    void setHeld(bool held) {
        if (held == m_held)
            return;
        m_held = held;
        emit heldChanged();
    }
signals:
    void heldChanged();

private:
    bool m_held = false;
};

}  // namespace kit
