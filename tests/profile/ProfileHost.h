#pragma once
// Shows one QML screen in a phone-sized window, finds items by object name (popups
// included: they live in the window's overlay), taps them, and fails on any QML warning.
#include "kit/Symbols.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brimlow_PlatformPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_LockPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_GoalsPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProblemsPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProofPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ImprovementPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProfilePlugin)

struct ProfileHost {
    static inline QStringList warnings;
    static void record(QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.append(msg);
    }

    QQmlEngine *engine = nullptr;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;

    void setUpProcess(QObject *parent) {
        kit::installFonts();
        engine = new QQmlEngine(parent);
        engine->addImportPath(QStringLiteral("qrc:/"));
        qInstallMessageHandler(record);
    }

    // `url` as "qrc:/Brimlow/Profile/ProfileView.qml".
    QQuickItem *show(const QString &url, const QVariantMap &props) {
        window = std::make_unique<QQuickWindow>();
        window->resize(390, 844);
        QQmlComponent c(engine, QUrl(url));
        if (!c.isReady()) {
            qWarning() << c.errorString();
            return nullptr;
        }
        root = qobject_cast<QQuickItem *>(c.createWithInitialProperties(props));
        if (!root) {
            qWarning() << c.errorString();
            return nullptr;
        }
        QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
        root->setParent(window.get());
        root->setParentItem(window->contentItem());
        root->setSize(QSizeF(390, 844));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return root;
    }

    // Another item over the screen (e.g. a dialog the app's root window hosts).
    QQuickItem *add(const QString &url, const QVariantMap &props) {
        QQmlComponent c(engine, QUrl(url));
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

    // The first item named `name` that is on show (visible itself and in a visible chain).
    QQuickItem *find(const QString &name) const { return find(window->contentItem(), name); }
    static QQuickItem *find(QQuickItem *from, const QString &name) {
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    int count(const QString &name) const { return count(window->contentItem(), name); }
    static int count(QQuickItem *from, const QString &name) {
        int n = 0;
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            n += (child->objectName() == name) + count(child, name);
        }
        return n;
    }
    QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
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
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    bool tap(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        tap(item);
        return true;
    }

    // Call from cleanup(): closes the window and fails on warnings.
    void finish() {
        delete root;
        root = nullptr;
        window.reset();
        const QStringList seen = warnings;
        warnings.clear();
        for (const QString &w : seen)
            fprintf(stderr, "warning: %s\n", qPrintable(w));
        QCOMPARE(seen, QStringList());
    }
};
