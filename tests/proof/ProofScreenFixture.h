#pragma once
// Shows one screen of Brimlow.Proof in a phone-sized window and fails the test on any QML
// warning; and a stand-in for the app's lock manager.
#include "kit/Symbols.h"

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProofPlugin)

class FakeLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
public:
    bool locked = false;
    int refreshes = 0;
    bool isLocked() const { return locked; }
    void setLocked(bool l) { locked = l; emit isLockedChanged(); }
    Q_INVOKABLE void refresh() { ++refreshes; }
signals:
    void isLockedChanged();
};

struct ProofScreen {
    static inline QStringList warnings;
    static void record(QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // The multimedia back end announces itself on stderr; that is not a screen's fault.
        if (type != QtDebugMsg && type != QtInfoMsg && !msg.contains(QLatin1String("pa_context_connect")))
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
        QQmlComponent c(engine, QUrl(QStringLiteral("qrc:/Brimlow/Proof/") + file));
        if (!c.isReady()) {
            fprintf(stderr, "%s\n", qPrintable(c.errorString()));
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

    // The item named `name` that is on show.
    QQuickItem *find(const QString &name) const { return find(window->contentItem(), name); }
    static QQuickItem *find(QQuickItem *root, const QString &name) {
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
    QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }

    void finish() {
        window.reset();
        const QStringList seen = warnings;
        warnings.clear();
        for (const QString &w : seen)
            fprintf(stderr, "warning: %s\n", qPrintable(w));
        QCOMPARE(seen, QStringList());
    }
};
