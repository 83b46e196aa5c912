#include "QmlTestHost.h"

#include <algorithm>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

namespace {
QStringList g_ignored;

void record(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    for (const QString &part : std::as_const(g_ignored))
        if (msg.contains(part))
            return;
    QmlTestHost::warnings.append(msg);
}
}  // namespace

void QmlTestHost::start(QObject *parent, const QStringList &ignored) {
    engine = new QQmlEngine(parent);
    engine->addImportPath(QStringLiteral("qrc:/"));
    g_ignored = ignored;
    qInstallMessageHandler(record);
}

QQuickItem *QmlTestHost::show(const QString &file, const QVariantMap &props) {
    window.reset();
    QQmlComponent c(engine, QUrl(m_folder + file));
    return place(c, props, QSize(390, 844));
}

QQuickItem *QmlTestHost::showQml(const QByteArray &qml, const QVariantMap &props, QSize size) {
    // Each document at an address of its own, so no case can meet another's compiled form.
    static int documents = 0;
    window.reset();
    QQmlComponent c(engine);
    c.setData(qml, QUrl(QStringLiteral("qrc:/test/Inline%1.qml").arg(++documents)));
    return place(c, props, size);
}

QQuickItem *QmlTestHost::place(QQmlComponent &c, const QVariantMap &props, QSize size) {
    window = std::make_unique<QQuickWindow>();
    window->resize(size);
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
    item->setSize(QSizeF(size));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return item;
}

QQuickItem *QmlTestHost::find(QQuickItem *root, const QString &name) {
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

int QmlTestHost::count(QQuickItem *root, const QString &name) {
    int n = 0;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        n += (child->objectName() == name) + count(child, name);
    }
    return n;
}

QString QmlTestHost::text(const QString &name) const {
    QQuickItem *item = find(name);
    return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
}

void QmlTestHost::settle(QQuickWindow *window) {
    if (!QQuickTest::qIsPolishScheduled(window))
        return;
    // Layouts run just before afterAnimating; one pass settles chained layouts too.
    QSignalSpy frame(window, &QQuickWindow::afterAnimating);
    window->requestUpdate();
    frame.wait(5000);
}

void QmlTestHost::reveal(QQuickItem *item) const {
    settle(window.get());
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
        p->setProperty("contentY", std::clamp(y - p->height() / 3, 0.0, most));
        return;
    }
}

void QmlTestHost::tap(QQuickItem *item) const {
    settle(window.get());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void QmlTestHost::finish() {
    window.reset();
    const QStringList seen = warnings;
    warnings.clear();
    for (const QString &w : seen)
        fprintf(stderr, "warning: %s\n", qPrintable(w));
    QCOMPARE(seen, QStringList());
}
