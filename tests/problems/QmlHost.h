#pragma once
// Shows one screen of Brimlow.Problems in a phone-sized window and fails the test on any QML
// warning it printed.
#include "kit/Symbols.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProblemsPlugin)

struct QmlHost {
    static inline QStringList warnings;
    static void record(QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.append(msg);
    }

    QQmlEngine *engine = nullptr;
    std::unique_ptr<QQuickWindow> window;

    void setUpProcess(QObject *parent) {
        kit::installFonts();
        engine = new QQmlEngine(parent);
        engine->addImportPath(QStringLiteral("qrc:/"));
        qInstallMessageHandler(record);
    }

    QQuickItem *show(const QString &file, const QVariantMap &props) {
        window = std::make_unique<QQuickWindow>();
        window->resize(390, 844);
        QQmlComponent c(engine, QUrl(QStringLiteral("qrc:/Brimlow/Problems/") + file));
        if (!c.isReady()) {
            qWarning() << c.errorString();
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(c.createWithInitialProperties(props));
        if (!item) {
            qWarning() << c.errorString();
            return nullptr;
        }
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(window.get());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(390, 844));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return item;
    }

    // Items named `name` that are on show (visible, in a visible chain).
    QQuickItem *find(const QString &name) const { return find(window->contentItem(), name); }
    static QQuickItem *find(QQuickItem *root, const QString &name) {
        // Walks the visual tree: a Loader's item is not a QObject child of the Loader.
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    // A tap in the middle of an item; kit buttons act 0.4 s later.
    void tap(QQuickItem *item) const {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Call from cleanup(): closes the window and fails on warnings.
    void finish() {
        window.reset();
        const QStringList seen = warnings;
        warnings.clear();
        for (const QString &w : seen)
            fprintf(stderr, "warning: %s\n", qPrintable(w));
        QCOMPARE(seen, QStringList());
    }
};
