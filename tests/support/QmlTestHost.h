#pragma once
// Shows one QML screen of a module in a phone-sized window, finds and taps its items, and
// fails the test on any QML warning printed meanwhile. The test executable imports the QML
// plug-ins its screens need.
#include "kit/Symbols.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class QmlTestHost {
public:
    // `folder` as "qrc:/Brimlow/Problems/": show() takes a file name in it.
    explicit QmlTestHost(QString folder) : m_folder(std::move(folder)) {}

    // Warnings since the last finish().
    static inline QStringList warnings;

    QQmlEngine *engine = nullptr;
    std::unique_ptr<QQuickWindow> window;

    // Call once from initTestCase(). Messages containing one of `ignored` are not faults.
    void setUpProcess(QObject *parent, const QStringList &ignored = {}) {
        // Inline, so the executable (which links the kit) resolves it.
        kit::installFonts();
        start(parent, ignored);
    }

    // The screen made with `props`, on show; null (with the reason printed) when it failed.
    QQuickItem *show(const QString &file, const QVariantMap &props);
    // The same for `qml`, a whole QML document written in the test, in a window of `size`.
    QQuickItem *showQml(const QByteArray &qml, const QVariantMap &props = {}, QSize size = QSize(390, 844));

    // The first item named `name` that is on show (visible, in a visible chain).
    QQuickItem *find(const QString &name) const { return find(window->contentItem(), name); }
    static QQuickItem *find(QQuickItem *root, const QString &name);
    // How many items named `name` are on show.
    int count(const QString &name) const { return count(window->contentItem(), name); }
    static int count(QQuickItem *root, const QString &name);
    // The `text` of that item, or a marker naming it when none is on show.
    QString text(const QString &name) const;

    // A tap in the middle of an item; kit buttons act 0.4 s later. Waits first for a pending
    // layout pass, so the tap lands where the item will be drawn.
    void tap(QQuickItem *item) const;
    // Scrolls the flickable holding the item until the item is on screen (after the pending
    // layout pass).
    void reveal(QQuickItem *item) const;
    // Runs the window's pending layout pass, if any: items just shown or resized sit at their
    // old place until it has run, which on a loaded machine can be hundreds of ms later.
    static void settle(QQuickWindow *window);

    // Call from cleanup(): closes the window and fails on warnings.
    void finish();

private:
    void start(QObject *parent, const QStringList &ignored);
    QQuickItem *place(QQmlComponent &component, const QVariantMap &props, QSize size);
    QString m_folder;
};
