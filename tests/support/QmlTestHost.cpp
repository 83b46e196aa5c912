#include "QmlTestHost.h"

#include <algorithm>
#include <functional>
#include <QMutex>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

namespace {
QStringList g_ignored;
QtMessageHandler g_qtHandler = nullptr;
// Threads (media, WebEngine, the network) log too.
QMutex g_lock;

void record(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg
        && std::none_of(g_ignored.cbegin(), g_ignored.cend(), [&](const QString &part) { return msg.contains(part); })) {
        QMutexLocker locked(&g_lock);
        QmlTestHost::warnings.append(msg);
    }
    // Qt's own handler logs it where it happened, and still applies QTest::ignoreMessage()
    // and QTest::failOnWarning().
    g_qtHandler(type, context, msg);
}
}  // namespace

void QmlTestHost::start(QObject *parent, const QStringList &ignored) {
    m_parent = parent;
    g_ignored = ignored;
    if (!g_qtHandler)
        g_qtHandler = qInstallMessageHandler(record);
    if (!enginePerCase)
        engine();
}

QQmlEngine *QmlTestHost::engine() {
    if (!m_engine) {
        m_engine = new QQmlEngine(m_parent);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }
    return m_engine;
}

QQuickItem *QmlTestHost::show(const QString &file, const QVariantMap &props, QSize size) {
    close();
    QQmlComponent c(engine(), QUrl(m_folder + file));
    return place(c, props, size);
}

QQuickItem *QmlTestHost::showQml(const QByteArray &qml, const QVariantMap &props, QSize size) {
    // Each document at an address of its own, so no case can meet another's compiled form.
    static int documents = 0;
    close();
    QQmlComponent c(engine());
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
    // A property the screen refused (a stand-in of the wrong type) leaves it null: say so.
    if (!item || c.isError()) {
        qWarning() << c.errorString();
        delete item;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(window.get());
    item->setParentItem(window->contentItem());
    item->setSize(QSizeF(size));
    m_shown.emplace_back(item);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return item;
}

QQuickWindow *QmlTestHost::showWindow(QSize size) {
    close();
    window = std::make_unique<QQuickWindow>();
    window->resize(size);
    window->show();
    return QTest::qWaitForWindowExposed(window.get()) ? window.get() : nullptr;
}

QObject *QmlTestHost::add(const QString &file, const QVariantMap &props) {
    if (!window && !showWindow())
        return nullptr;
    QQmlComponent c(engine(), QUrl(m_folder + file));
    QVariantMap all = props;
    all.insert(QStringLiteral("parent"), QVariant::fromValue<QObject *>(window->contentItem()));
    QObject *object = c.createWithInitialProperties(all);
    if (!object || c.isError()) {
        qWarning() << c.errorString();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    object->setParent(window.get());
    if (auto *item = qobject_cast<QQuickItem *>(object))
        item->setSize(QSizeF(window->size()));
    m_shown.emplace_back(object);
    return object;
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

QQuickItem *QmlTestHost::waitFor(const QString &name, int ms) const {
    QQuickItem *item = nullptr;
    return QTest::qWaitFor([&] { return (item = find(name)) != nullptr; }, ms) ? item : nullptr;
}

bool QmlTestHost::waitOpened(const QString &name, int ms) const {
    return QTest::qWaitFor([&] {
        QList<QObject *> popups = window->findChildren<QObject *>(name);
        // A popup declared in a view's delegate is no object child of the window: look among
        // the objects of every item on show too.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            for (QObject *child : item->children()) {
                if (child->objectName() == name)
                    popups.append(child);
            }
            for (QQuickItem *kid : item->childItems())
                collect(kid);
        };
        collect(window->contentItem());
        return std::any_of(popups.cbegin(), popups.cend(), [](QObject *p) { return p->property("opened").toBool(); });
    }, ms);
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

void QmlTestHost::drawFrame() const {
    QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
    window->requestUpdate();
    swapped.wait(5000);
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

QPoint QmlTestHost::centre(const QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void QmlTestHost::tap(QQuickItem *item) const {
    // A tap during a popup's entry misses (it slides or scales in): wait until the popup
    // holding the item has opened.
    if (QObject *popup = popupOf(item)) {
        QVERIFY2(QTest::qWaitFor([popup] { return popup->property("opened").toBool() || !popup->property("visible").toBool(); }),
                 "the popup holding the item to tap never finished opening");
    }
    settle(window.get());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(item));
}

QObject *QmlTestHost::popupOf(QQuickItem *item) {
    // The popup that declared the item or one of the items it lies in (a view's delegate
    // has no object parent, the view does).
    for (QQuickItem *in = item; in; in = in->parentItem()) {
        for (QObject *o = in->parent(); o; o = o->parent()) {
            if (o->inherits("QQuickPopup"))
                return o;
        }
    }
    return nullptr;
}

QObject *QmlTestHost::gateOf(QQuickItem *item) {
    // A kit button keeps its gate as a plain child of its root item.
    for (QQuickItem *button = item; button; button = button->parentItem()) {
        for (QObject *child : button->children()) {
            if (child->inherits("kit::PressGate"))
                return child;
        }
    }
    return nullptr;
}

bool QmlTestHost::press(QQuickItem *item, int ms) const {
    QObject *gate = item ? gateOf(item) : nullptr;
    if (!gate) {
        qWarning() << "press: no kit button at" << item;
        return false;
    }
    QSignalSpy acted(gate, SIGNAL(triggered()));
    const int taps = gate->property("taps").toInt();
    tap(item);
    if (gate->property("taps").toInt() == taps) {
        qWarning() << "press: the tap on" << item << "was not taken";
        return false;
    }
    // The spy was connected after the button's own handler, so it counts once the action ran.
    if (!QTest::qWaitFor([&] { return !acted.isEmpty(); }, ms)) {
        qWarning() << "press: the action of" << item << "did not run within" << ms << "ms";
        return false;
    }
    return true;
}

bool QmlTestHost::waitActed(QQuickItem *item, int ms) {
    QObject *gate = item ? gateOf(item) : nullptr;
    return gate && QTest::qWaitFor([&] { return !gate->property("waiting").toBool(); }, ms);
}

bool QmlTestHost::actionsPending() const {
    // Over the visual tree: a view's delegates have no object parent.
    const std::function<bool(QQuickItem *)> pending = [&](QQuickItem *item) {
        for (QObject *child : item->children()) {
            if (child->inherits("kit::PressGate") && child->property("waiting").toBool())
                return true;
        }
        const QList<QQuickItem *> kids = item->childItems();
        return std::any_of(kids.cbegin(), kids.cend(), pending);
    };
    return pending(window->contentItem());
}

void QmlTestHost::close() {
    // What lies over the screen first, then the screen, then its window: an item left in
    // the window sees its parent go first and re-evaluates its bindings without one.
    while (!m_shown.empty()) {
        delete m_shown.back().data();
        m_shown.pop_back();
    }
    window.reset();
}

void QmlTestHost::finish() {
    close();
    if (enginePerCase) {
        delete m_engine;
        m_engine = nullptr;
    }
    QStringList seen;
    {
        QMutexLocker locked(&g_lock);
        seen.swap(warnings);
    }
    QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("%1 warning(s) printed, the first: %2").arg(seen.size()).arg(seen.value(0))));
}
