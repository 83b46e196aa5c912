#pragma once
// Shows one QML screen of a module in a phone-sized window, finds and taps its items, and
// fails the test on any QML warning printed meanwhile. The test executable imports the QML
// plug-ins its screens need.
#include "kit/GlideGuard.h"
#include "kit/Symbols.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

class QmlTestHost {
public:
    static constexpr QSize phone{390, 844};

    // `folder` as "qrc:/Brimlow/Problems/": show() and add() take a file name in it.
    explicit QmlTestHost(QString folder) : m_folder(std::move(folder)) {}

    // Warnings since the last finish().
    static inline QStringList warnings;

    // Each case gets an engine of its own (made on its first use, gone at finish()), for
    // screens whose singletons and compiled types must start afresh. Set before
    // setUpProcess().
    bool enginePerCase = false;

    std::unique_ptr<QQuickWindow> window;

    // Call once from initTestCase(). Messages containing one of `ignored` are not faults.
    // Every message still reaches Qt's own handler, so the log shows it where it happened.
    void setUpProcess(QObject *parent, const QStringList &ignored = {}) {
        // Inline, so the executable (which links the kit) resolves it.
        kit::installFonts();
        kit::GlideGuard::install();  // as the app's windows have it
        start(parent, ignored);
    }

    QQmlEngine *engine();

    // The screen made with `props`, on show; null (with the reason printed) when it failed.
    QQuickItem *show(const QString &file, const QVariantMap &props = {}, QSize size = phone);
    // The same for `qml`, a whole QML document written in the test.
    QQuickItem *showQml(const QByteArray &qml, const QVariantMap &props = {}, QSize size = phone);
    // An empty window on show, for what opens over nothing (a sheet, a dialog) or needs only
    // a window; null when it never showed.
    QQuickWindow *showWindow(QSize size = phone);
    // Another object from `file` in the window (an empty one when nothing is on show), with
    // `parent` its content item: an item laid over the whole window, or a popup (sheet,
    // dialog) that opens in it. It goes at finish(), before the screen under it.
    QObject *add(const QString &file, const QVariantMap &props = {});

    // The first item named `name` that is on show (visible, in a visible chain).
    QQuickItem *find(const QString &name) const { return window ? find(window->contentItem(), name) : nullptr; }
    static QQuickItem *find(QQuickItem *root, const QString &name);
    // The same, waiting up to `ms` for it to come on show; null when it never did.
    QQuickItem *waitFor(const QString &name, int ms = 5000) const;
    // Waits up to `ms` for a popup (sheet, menu, dialog) of that name to finish opening, as
    // taps during its entry miss; whether one did.
    bool waitOpened(const QString &name, int ms = 5000) const;
    // How many items named `name` are on show.
    int count(const QString &name) const { return count(window->contentItem(), name); }
    static int count(QQuickItem *root, const QString &name);
    // The `text` of that item, or a marker naming it when none is on show.
    QString text(const QString &name) const;

    // A tap in the middle of an item; kit buttons act 0.4 s later. Waits first for a popup
    // holding the item to finish opening and for a pending layout pass, so the tap lands
    // where the item will be drawn.
    void tap(QQuickItem *item) const;
    // Taps a kit button and waits (up to `ms`) until its action has run: the button's gate
    // fires 0.4 s after the tap, later on a loaded machine. `item` is the button or an item
    // inside its label. False, with the reason printed, when the item is no kit button, the
    // tap was not taken (disabled, covered, within an earlier tap's 0.4 s) or nothing ran.
    bool press(QQuickItem *item, int ms = 5000) const;
    // The popup (sheet, menu, dialog) `item` lies in; null if none.
    static QObject *popupOf(QQuickItem *item);
    // The gate (kit::PressGate) of the kit button `item` is or sits in; null if none.
    static QObject *gateOf(QQuickItem *item);
    // Waits up to `ms` until that gate holds no pending tap; whether it was so in time.
    static bool waitActed(QQuickItem *item, int ms = 5000);
    // Whether a kit button in the window took a tap whose action has yet to run. Kit buttons
    // act only through their gates, so none pending means no tap reached one to act later.
    bool actionsPending() const;
    // The middle of an item, in the window.
    static QPoint centre(const QQuickItem *item);
    // Scrolls the flickable holding the item until the item is on screen (after the pending
    // layout pass).
    void reveal(QQuickItem *item) const;
    // Runs the window's pending layout pass, if any: items just shown or resized sit at their
    // old place until it has run, which on a loaded machine can be hundreds of ms later.
    static void settle(QQuickWindow *window);

    // Draws one frame and waits until it is on screen: pending layouts run, animations take
    // a step and the scene renders, so what a frame would print is printed by then.
    void drawFrame() const;

    // Call from cleanup(): what was shown goes (the last added first, the window last, then
    // a per-case engine), and the case fails on any warning printed since the last finish().
    void finish();

private:
    void start(QObject *parent, const QStringList &ignored);
    void close();
    QQuickItem *place(QQmlComponent &component, const QVariantMap &props, QSize size);
    QString m_folder;
    QObject *m_parent = nullptr;
    QQmlEngine *m_engine = nullptr;
    // The screen and what was added over it, in the order made.
    std::vector<QPointer<QObject>> m_shown;
};
