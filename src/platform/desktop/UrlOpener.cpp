#include "platform/desktop/UrlOpener.h"

#include "platform/Logging.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {
namespace {

// The desktop's handlers: xdg-open opens (QDesktopServices where it is missing), xdg-mime
// says whether a scheme has one.
class DesktopUrlHandler : public UrlHandler {
public:
    bool open(const QUrl &url) override {
        if (!url.isValid())
            return false;
        // QDesktopServices starts xdg-open detached and calls that success, so a desktop
        // without any browser ("no method available") would look like an opened page. Run it
        // ourselves and read its exit status.
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdgOpen.isEmpty())
            return QDesktopServices::openUrl(url);
        // Owned by the opener, which is never deleted, so quitting never ends a browser that
        // xdg-open still waits for; its output goes nowhere, so a browser outliving the app
        // never writes into a closed pipe.
        auto *process = new QProcess(UrlOpener::instance());
        process->setProgram(xdgOpen);
        process->setArguments({url.toString(QUrl::FullyEncoded)});  // one argument, no shell
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, [process, url](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0)
                return;
            qCInfo(lcUrl) << "xdg-open could not open the address, exit status" << code;
            UrlOpener::instance()->reportFailure(url);
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, url](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            UrlOpener::instance()->reportFailure(url);
        });
        process->start();
        return true;
    }

    bool canOpen(const QUrl &url) override {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("file"))
            return true;
        // The scheme goes to xdg-mime as one argument (no shell); still, only a well-formed
        // scheme name is asked about.
        static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
        if (!valid.match(scheme).hasMatch())
            return false;
        // Asking the desktop takes about a tenth of a second: keep each answer for a minute.
        QMutexLocker lock(&cacheMutex);
        const auto cached = cache.constFind(scheme);
        if (cached != cache.constEnd() && cached->asked.elapsed() < 60000)
            return cached->answer;
        const bool answer = askDesktop(scheme);
        QElapsedTimer asked;
        asked.start();
        cache.insert(scheme, {answer, asked});
        return answer;
    }

private:
    struct Answer {
        bool answer;
        QElapsedTimer asked;
    };
    QMutex cacheMutex;
    QHash<QString, Answer> cache;

    static bool askDesktop(const QString &scheme) {
        QProcess process;
        process.start(QStringLiteral("xdg-mime"),
                      {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/") + scheme});
        if (!process.waitForStarted(1000))
            return false;
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(500);
            return false;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        return !process.readAllStandardOutput().trimmed().isEmpty();
    }
};

struct State {
    QMutex mutex;
    std::shared_ptr<UrlHandler> handler = std::make_shared<DesktopUrlHandler>();
};

State &state() {
    static State s;
    return s;
}

std::shared_ptr<UrlHandler> handler() {
    QMutexLocker lock(&state().mutex);
    return state().handler;
}

}  // namespace

UrlOpener::UrlOpener(QObject *parent) : QObject(parent) {}

UrlOpener *UrlOpener::instance() {
    static UrlOpener *opener = new UrlOpener;  // lives as long as the process
    return opener;
}

UrlOpener *UrlOpener::create(QQmlEngine *, QJSEngine *) {
    UrlOpener *o = instance();
    QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
    return o;
}

void UrlOpener::setHandler(std::shared_ptr<UrlHandler> h) {
    QMutexLocker lock(&state().mutex);
    state().handler = h ? std::move(h) : std::make_shared<DesktopUrlHandler>();
}

bool UrlOpener::open(const QUrl &url) {
    if (handler()->open(url))
        return true;
    emit openFailed(url);
    return false;
}

void UrlOpener::reportFailure(const QUrl &url) {
    emit openFailed(url);
}

bool UrlOpener::canOpen(const QUrl &url) {
    return handler()->canOpen(url);
}

}  // namespace platform
