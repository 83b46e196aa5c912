#pragma once
// The shared QML host for the profile screens (paths under qrc:/Brimlow/, as
// "Profile/ProfileView.qml"), plus what these tests need on top: a tap counter under the
// screen, and taps that first scroll the item into view and say whether they found it.
#include "support/QmlTestHost.h"

#include <QQmlComponent>
#include <QtTest>

struct ProfileHost : QmlTestHost {
    ProfileHost() : QmlTestHost(QStringLiteral("qrc:/Brimlow/")) {}

    // Under the screen: a window-sized item counting the taps that reach it.
    QQuickItem *addTapCounterBelow() {
        QQmlComponent c(engine());
        c.setData("import QtQuick\nItem { property int taps: 0; z: -1; TapHandler { onTapped: parent.taps++ } }", QUrl());
        auto *item = qobject_cast<QQuickItem *>(c.create());
        if (!item)
            return nullptr;
        item->setParent(window.get());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(window->size()));
        return item;
    }

    // Scrolls the item into view (inside the nearest Flickable) and taps its middle; kit
    // buttons act 0.4 s later.
    void tap(QQuickItem *item) const {
        reveal(item);
        QmlTestHost::tap(item);
    }
    bool tap(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        tap(item);
        return true;
    }
};
