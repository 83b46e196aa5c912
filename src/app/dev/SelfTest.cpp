#include "app/AppStartup.h"
#include "app/dev/DevModes.h"
#include "app/dev/DevSandbox.h"

#include "accounts/AuthService.h"
#include "lock/LockManager.h"
#include "improvement/ImprovementStore.h"
#include "problems/ProblemStore.h"
#include "nutrition/TrackerStore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <cstdio>

namespace app {

namespace {

std::atomic<int> g_problems{0};
QtMessageHandler g_previous = nullptr;

// Messages of the platform layer that say nothing about our QML.
bool isPlatformNoise(const QString &msg) {
    static const char *const noise[] = {
        "This plugin does not support propagateSizeHints()",
        "This plugin does not support setParent!",
    };
    for (const char *n : noise)
        if (msg.contains(QLatin1String(n)))
            return true;
    return false;
}

void countingHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg && !isPlatformNoise(msg))
        ++g_problems;
    if (g_previous)
        g_previous(type, ctx, msg);
}

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Objects handed to components whose required properties carry these names. Add a fake
// here when a screen needs one that the app objects do not cover.
QVariantMap fakesFor(const AppObjects &objects) {
    QVariantMap fakes = {{QStringLiteral("auth"), QVariant::fromValue(objects.auth)},
            {QStringLiteral("lock"), QVariant::fromValue(objects.lock)},
            {QStringLiteral("user"), QVariantMap{{QStringLiteral("id"), QStringLiteral("local-self-test")},
                                                 {QStringLiteral("email"), QStringLiteral("self-test@example.com")},
                                                 {QStringLiteral("isCloud"), false}}}};
    // The lock's Screen Time access question, for its dialog.
    const QVariant prompt = objects.lock->property("screenTimePrompt");
    if (prompt.isValid())
        fakes.insert(QStringLiteral("prompt"), prompt);
    // The self-test user's food log, for the nutrition screens.
    auto *tracker = new nutrition::TrackerStore(QStringLiteral("local-self-test"), objects.lock);
    QQmlEngine::setObjectOwnership(tracker, QQmlEngine::CppOwnership);
    fakes.insert(QStringLiteral("tracker"), QVariant::fromValue<QObject *>(tracker));
    // The self-test user's skill marks and problems, for the improvement tab.
    auto *marks = new improvement::ImprovementStore(QStringLiteral("local-self-test"), objects.lock);
    QQmlEngine::setObjectOwnership(marks, QQmlEngine::CppOwnership);
    fakes.insert(QStringLiteral("improvement"), QVariant::fromValue<QObject *>(marks));
    auto *problemStore = new problems::ProblemStore(QStringLiteral("local-self-test"), objects.lock);
    QQmlEngine::setObjectOwnership(problemStore, QQmlEngine::CppOwnership);
    fakes.insert(QStringLiteral("problems"), QVariant::fromValue<QObject *>(problemStore));
    return fakes;
}

// The required properties declared on the root object of a QML file (brace depth 1).
// Qt 6.4 does not report QML-declared required properties through QMetaProperty, and
// creating an object without them runs its bindings on nulls before Qt refuses it.
QStringList rootRequiredProperties(const QByteArray &source) {
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*required\\s+(?:property\\s+\\S+\\s+)?([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList names;
    int depth = 0;
    for (const QByteArray &rawLine : source.split('\n')) {
        QByteArray line = rawLine;
        const qsizetype comment = line.indexOf("//");
        if (comment >= 0)
            line.truncate(comment);
        if (depth == 1) {
            const auto m = declaration.match(QString::fromUtf8(line));
            if (m.hasMatch())
                names << m.captured(1);
        }
        depth += int(line.count('{')) - int(line.count('}'));
    }
    return names;
}

struct Outcome {
    bool ok = true;
    bool compiledOnly = false;
};

Outcome loadOne(QQmlEngine &engine, QQuickWindow *host, const QString &path, const QVariantMap &fakes) {
    const QUrl url(QStringLiteral("qrc") + path);
    QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
    if (component.isLoading())
        pump(50);
    if (!component.isReady()) {
        std::fprintf(stderr, "self-test: %s does not compile:\n%s\n", qPrintable(url.toString()),
                     qPrintable(component.errorString()));
        return {false, false};
    }
    QFile file(path);
    const QByteArray source = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (source.contains("pragma Singleton"))
        return {true, true};  // created by the engine on first use
    if (source.contains("import QtMultimedia"))
        return {true, true};  // opens the camera and sound devices, which a test machine lacks
    for (const QString &name : rootRequiredProperties(source))
        if (!fakes.contains(name))
            return {true, true};  // needs a fake we do not have: compiling is all we can check

    QObject *object = component.beginCreate(engine.rootContext());
    if (!object) {
        std::fprintf(stderr, "self-test: %s cannot be created:\n%s\n", qPrintable(url.toString()),
                     qPrintable(component.errorString()));
        return {false, false};
    }
    // Every fake whose name the object has is handed in; a required property declared
    // further down (in a base type) still shows up as a "Required property" error.
    QVariantMap given;
    const QMetaObject *meta = object->metaObject();
    for (auto it = fakes.cbegin(); it != fakes.cend(); ++it)
        if (meta->indexOfProperty(it.key().toLatin1().constData()) >= 0)
            given.insert(it.key(), it.value());
    component.setInitialProperties(object, given);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        item->setParentItem(host->contentItem());
    component.completeCreate();
    Outcome outcome;
    for (const QQmlError &e : component.errors()) {
        if (e.description().contains(QLatin1String("Required property"))) {
            outcome.compiledOnly = true;  // needs a fake we do not have
        } else {
            std::fprintf(stderr, "self-test: %s: %s\n", qPrintable(url.toString()), qPrintable(e.toString()));
            outcome.ok = false;
        }
    }
    pump(30);  // let bindings, loaders and first timers run
    delete object;
    return outcome;
}

}  // namespace

int runSelfTest(int argc, char **argv) {
    DevSandbox sandbox;
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "self-test: cannot create a temporary data folder\n");
        return 2;
    }
    g_previous = qInstallMessageHandler(countingHandler);
    prepareProcess();
    QGuiApplication app(argc, argv);
    const AppObjects objects = createAppObjects(&app);

    int failures = 0;
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> owned = RootWindow(engine).create(objects);
    QQuickWindow *window = owned.get();
    if (!window) {
        std::fprintf(stderr, "self-test: the root window did not load\n");
        flushAtQuit();
        return 1;
    }
    if (!waitForFrames(window, 1, 10000)) {
        std::fprintf(stderr, "self-test: the root window showed no frame\n");
        ++failures;
    }

    QStringList files;
    QDirIterator it(QStringLiteral(":/Brimlow"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    files.removeAll(QStringLiteral(":/Brimlow/App/Main.qml"));  // already built above

    const QVariantMap fakes = fakesFor(objects);
    int created = 0, compiledOnly = 0;
    for (const QString &path : std::as_const(files)) {
        const int before = g_problems;
        const Outcome o = loadOne(engine, window, path, fakes);
        if (!o.ok || g_problems != before) {
            ++failures;
            if (o.ok)
                std::fprintf(stderr, "self-test: %s printed warnings\n", qPrintable(path));
        } else if (o.compiledOnly) {
            ++compiledOnly;
            std::fprintf(stderr, "self-test: %s compiled only (a required property has no fake)\n",
                         qPrintable(path));
        } else {
            ++created;
        }
    }
    waitForFrames(window, 1, 2000);
    pump(100);
    flushAtQuit();
    const int problems = g_problems;
    // The root window is the first screen created.
    std::fprintf(stderr, "self-test: %lld QML files: created %d screens, compiled the other %d; %d failed, %d warnings\n",
                 static_cast<long long>(files.size() + 1), created + 1, compiledOnly, failures, problems);
    qInstallMessageHandler(g_previous);
    return (failures == 0 && problems == 0) ? 0 : 1;
}

bool waitForFrames(QQuickWindow *window, int frames, int timeoutMs) {
    if (!window)
        return false;
    QEventLoop loop;
    auto seen = std::make_shared<std::atomic<int>>(0);
    // frameSwapped comes from the render thread; quit the loop from the GUI thread.
    const auto conn = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&loop, seen, frames] {
        if (++*seen >= frames)
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    QObject::disconnect(conn);
    return *seen >= frames;
}

}  // namespace app
