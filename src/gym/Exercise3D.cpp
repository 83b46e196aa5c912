#include "gym/Exercise3D.h"

#include "gym/Logging.h"
#include "gym/WebEngineLog.h"
#include "platform/data/JsonWriter.h"
#include "platform/settings/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QStringDecoder>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gym::Exercise3D {

namespace {
bool runningAsRoot() { return ::getuid() == 0 || ::geteuid() == 0; }

// Chromium's own test for its namespace sandbox: can a child enter a new user namespace?
bool userNamespacesWork() {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Chromium ends the whole process when its sandbox cannot start, so this is settled before
// the first web view exists: as root the sandbox cannot run at all and is switched off (the
// page is our own and loads nothing) by prepareProcess(), while the process is one thread; a
// user without user namespaces gets the symbol instead, and so does root in a process that
// did not switch it off then (the environment is never changed once threads run).
SandboxPlan settledPlan() {
    static const SandboxPlan plan = sandboxPlan(runningAsRoot(), !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"),
                                                [] { return userNamespacesWork(); });
    return plan;
}

bool sandboxSettled() {
    const SandboxPlan plan = settledPlan();
    return plan == SandboxPlan::Sandboxed || plan == SandboxPlan::AlreadyOff;
}

// Said once, as the first card would show the page: only then does it concern the user.
void sayHowThePageRuns() {
    static std::once_flag said;
    std::call_once(said, [] {
        switch (settledPlan()) {
        case SandboxPlan::AlreadyOff:
            if (runningAsRoot())
                qCInfo(lcGymPage) << "Running as root, where Chromium's sandbox cannot start: the exercise page runs without it";
            break;
        case SandboxPlan::OffAsRoot:
            qCInfo(lcGymPage) << "Running as root, where Chromium's sandbox cannot start, and it was not switched off at "
                                 "start: exercises show their symbol instead of the page";
            break;
        case SandboxPlan::Unavailable:
            qCInfo(lcGymPage) << "No user namespaces for Chromium's sandbox: exercises show their symbol instead of the page";
            break;
        case SandboxPlan::Sandboxed:
            break;
        }
    });
}

bool windowSystemPlatform(const QString &platform) {
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("vnc") && platform != QLatin1String("linuxfb");
}
}  // namespace

QString literal(const QString &text) {
    QByteArray json = platform::JsonWriter::write(QJsonArray{text});
    if (json.isEmpty())
        return QStringLiteral("\"\"");
    // Only the string holds a "/" here.
    json.replace("/", "\\/");
    json.replace("\xE2\x80\xA8", "\\u2028");
    json.replace("\xE2\x80\xA9", "\\u2029");
    return QString::fromUtf8(json) + QStringLiteral("[0]");
}

QString script(const QString &exerciseID, const QString &title) {
    return QStringLiteral("window.EXERCISE = ") + literal(exerciseID) + QStringLiteral("; window.EXERCISE_NAME = ") +
           literal(title) + QLatin1Char(';');
}

namespace {
QString readUtf8(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    return decode.hasError() ? QString() : text;
}
}  // namespace

const QString &html() {
    static const QString page = readUtf8(QStringLiteral(":/Brimlow/Gym/exercise3d.html"));
    return page;
}

const QString &libraryScript() {
    static const QString script = [] {
        const QString three = readUtf8(QStringLiteral(":/Brimlow/Gym/three.min.js"));
        return three.isEmpty() ? QString() : QStringLiteral("window.EXERCISE_THREE = ") + literal(three) + QLatin1Char(';');
    }();
    return script;
}

namespace {
// Chromium's files that the first web view reads: the core library (about 150 MB), its Quick
// library and QML plugin, the helper process and the resource packs.
QStringList chromiumFiles() {
    const QString libs = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    QStringList files{libs + QStringLiteral("/libQt6WebEngineCore.so.6"), libs + QStringLiteral("/libQt6WebEngineQuick.so.6"),
                      QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                          QStringLiteral("/QtWebEngine/libqtwebenginequickplugin.so"),
                      QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess")};
    const QDir resources(QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources"));
    for (const QString &pack : resources.entryList({QStringLiteral("qtwebengine*.pak")}, QDir::Files))
        files << resources.filePath(pack);
    return files;
}
}  // namespace

void prepare() {
    static std::atomic<bool> started{false};
    if (!webEngineUsable() || started.exchange(true))
        return;
    // The global pool's threads are waited for when the application ends.
    QThreadPool::globalInstance()->start([] {
        // Only pages not yet cached are read, in the background; missing files are skipped.
        for (const QString &path : chromiumFiles()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
            ::close(fd);
        }
        libraryScript();
    });
}

QUrl baseUrl() {
    const QUrl site = platform::Config::get().websiteUrl;
    if (!site.isValid() || site.scheme().isEmpty() || site.host().isEmpty())
        return {};
    QUrl root = site;
    root.setPath(QStringLiteral("/"));
    root.setQuery(QString());
    root.setFragment(QString());
    return root;
}

SandboxPlan sandboxPlan(bool root, bool disabledByEnvironment, const std::function<bool()> &userNamespaces) {
    if (disabledByEnvironment)
        return SandboxPlan::AlreadyOff;
    if (root)
        return SandboxPlan::OffAsRoot;
    return userNamespaces() ? SandboxPlan::Sandboxed : SandboxPlan::Unavailable;
}

void prepareProcess() {
    WebEngineLog::install();
    // Set while the process is still one thread; the line saying so comes with the first page.
    if (runningAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // WebEngine shares its OpenGL context with Qt Quick's; without a window system it never
    // runs, and the offscreen platform is left exactly as it was.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (display && (platform.isEmpty() || windowSystemPlatform(platform.section(QLatin1Char(':'), 0, 0))))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

namespace {
// Everything but the sandbox.
bool pagePossible() {
    return QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) &&
           windowSystemPlatform(QGuiApplication::platformName());
}
}  // namespace

bool webEngineUsable() { return pagePossible() && sandboxSettled(); }

}  // namespace gym::Exercise3D

namespace gym {

Exercise3DPage *Exercise3DPage::create(QQmlEngine *, QJSEngine *) { return new Exercise3DPage; }

bool Exercise3DPage::usable() const {
    // Asked by a card that is about to show the page.
    if (!Exercise3D::pagePossible())
        return false;
    Exercise3D::sayHowThePageRuns();
    return Exercise3D::sandboxSettled();
}

QUrl Exercise3DPage::viewUrl() const { return QUrl(QStringLiteral(BRIMLOW_GYM_WEB_VIEW)); }


}  // namespace gym
