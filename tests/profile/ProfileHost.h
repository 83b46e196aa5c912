#pragma once
// The shared QML host for the profile screens (paths under qrc:/Brimlow/, as
// "Profile/ProfileView.qml"), plus what these tests need on top: items laid over the screen,
// and taps that first scroll the item into view and name what they could not find.
#include "support/QmlTestHost.h"

#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Brimlow_PlatformPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_LockPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_GoalsPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProblemsPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProofPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProfilePlugin)

struct ProfileHost : QmlTestHost {
    ProfileHost() : QmlTestHost(QStringLiteral("qrc:/Brimlow/")) {}

    QQuickItem *root = nullptr;

    QQuickItem *show(const QString &file, const QVariantMap &props) {
        root = QmlTestHost::show(file, props);
        return root;
    }

    // Another item over the screen (e.g. a dialog the app's root window hosts).
    QQuickItem *add(const QString &file, const QVariantMap &props) {
        QQmlComponent c(engine, QUrl(QStringLiteral("qrc:/Brimlow/") + file));
        auto *item = qobject_cast<QQuickItem *>(c.createWithInitialProperties(props));
        if (!item) {
            qWarning() << c.errorString();
            return nullptr;
        }
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(root);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(390, 844));
        return item;
    }

    // Under the screen: a window-sized item counting the taps that reach it.
    QQuickItem *addTapCounterBelow() {
        QQmlComponent c(engine);
        c.setData("import QtQuick\nItem { property int taps: 0; z: -1; TapHandler { onTapped: parent.taps++ } }", QUrl());
        auto *item = qobject_cast<QQuickItem *>(c.create());
        if (!item)
            return nullptr;
        item->setParent(root);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(390, 844));
        return item;
    }

    // Scrolls the item into view (inside the nearest Flickable) and taps its middle; kit
    // buttons act 0.4 s later.
    void tap(QQuickItem *item) const {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable")) {
                QQuickItem *content = p->property("contentItem").value<QQuickItem *>();
                const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
                const qreal maxY = qMax<qreal>(0, p->property("contentHeight").toReal() - p->height());
                p->setProperty("contentY", qBound<qreal>(0, y - p->height() / 3, maxY));
                break;
            }
        }
        QCoreApplication::processEvents();
        QmlTestHost::tap(item);
    }
    bool tap(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        tap(item);
        return true;
    }

    // Call from cleanup(): the screen goes first, with the items laid over it.
    void finish() {
        delete root;
        root = nullptr;
        QmlTestHost::finish();
    }
};
