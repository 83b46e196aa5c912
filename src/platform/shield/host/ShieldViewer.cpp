/*
 * Runs the shield viewer from the command line to the exit status. shieldViewMain creates the
 * application object and strips the leading words; runShieldViewer parses the rest, loads the
 * extension, asks it once and shows the answer in a window of fixed size. Without a screenshot
 * path the event loop runs until the window is closed. With one, a timer waits for the first
 * paint, saves a PNG and quits the loop.
 */
#include "ShieldViewer.h"

#include "ShieldExtensionHost.h"
#include "ShieldRenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace managedsettingsui::host {

namespace {

// The first entry is the kind used when the command line names none, so the order matters.
const QStringList kKinds = {QStringLiteral("application"), QStringLiteral("application-category"),
                            QStringLiteral("webdomain"), QStringLiteral("webdomain-category")};

void printError(const QString &text) {
    std::fprintf(stderr, "shield-view: %s\n", qPrintable(text));
}

void printUsage() {
    std::fprintf(stderr, "usage: brimlow shield-view [%s] [--screenshot out.png]\n",
                 qPrintable(kKinds.join(QLatin1Char('|'))));
}

// Fills the 32 bytes as eight 32-bit words; a length that is not a multiple of 4 would leave its
// last bytes uninitialised. Each call gives new bytes, so tokens do not repeat from run to run.
QByteArray opaqueToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// Asks the way the system does for each kind of covered item: with opaque tokens only.
ShieldConfiguration ask(ShieldConfigurationDataSource &source, const QString &kind) {
    const ActivityCategory category{ActivityCategoryToken{opaqueToken()}, std::nullopt};
    if (kind == u"application")
        return source.configuration(Application{ApplicationToken{opaqueToken()}, {}, {}});
    if (kind == u"application-category")
        return source.configuration(Application{ApplicationToken{opaqueToken()}, {}, {}}, category);
    if (kind == u"webdomain")
        return source.configuration(WebDomain{WebDomainToken{opaqueToken()}, {}});
    // Also catches any string not tested above, so callers must pass one of kKinds, as
    // runShieldViewer does.
    return source.configuration(WebDomain{WebDomainToken{opaqueToken()}, {}}, category);
}

class ShieldWindow : public QRasterWindow {
public:
    explicit ShieldWindow(ShieldConfiguration config) : m_config(std::move(config)) {}
    bool painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        paintShield(painter, QSizeF(size()), m_config);
        m_painted = true;
    }

private:
    ShieldConfiguration m_config;
    // Set by the first paint and polled by the screenshot timer.
    bool m_painted = false;
};

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves an
// existing file at the path as it was.
bool save(const QImage &image, const QString &path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        printError(QStringLiteral("could not write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int runShieldViewer(const QStringList &arguments) {
    QString kind;
    QString screenshot;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The path is consumed together with its option. A second --screenshot, or one with a
        // missing or empty path, fails this test and ends as an unexpected argument; so does a
        // second kind.
        if (arg == u"--screenshot" && screenshot.isEmpty() && i + 1 < arguments.size()
            && !arguments.at(i + 1).isEmpty()) {
            screenshot = arguments.at(++i);
        } else if (kKinds.contains(arg) && kind.isEmpty()) {
            kind = arg;
        } else {
            printError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
            printUsage();
            return 2;
        }
    }
    if (kind.isEmpty())
        kind = kKinds.first();

    ShieldExtensionHost host;
    if (!host.load()) {
        printError(QStringLiteral("no shield-configuration extension could be loaded:\n%1").arg(host.errorString()));
        return 1;
    }
    const ShieldConfiguration config = ask(*host.dataSource(), kind);

    ShieldWindow window(config);
    window.setTitle(QStringLiteral("Shield: %1").arg(kind));
    // Equal minimum and maximum sizes keep the window from being resized.
    window.setMinimumSize(kScreenSize);
    window.setMaximumSize(kScreenSize);
    window.resize(kScreenSize);
    window.show();
    if (screenshot.isEmpty())
        return QGuiApplication::exec();

    // Take the picture from the window itself once it has been drawn; where the platform
    // cannot grab windows, draw the same frame into an image.
    int status = 1;
    QTimer poll;
    int waited = 0;
    // Ticks every 50 ms and gives up waiting for a paint after 5000 ms, or 100 ticks. Capturing
    // locals by reference works because the event loop runs inside this function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 50;
        if (!window.painted() && waited < 5000)
            return;
        poll.stop();
        QImage image;
        if (window.painted() && window.screen())
            image = window.screen()->grabWindow(window.winId()).toImage();
        // A grab counts only at the exact pixel size, such as 780 x 1688 at a ratio of 2;
        // otherwise the frame is drawn afresh from the same configuration.
        if (image.isNull() || image.size() != kScreenSize * window.devicePixelRatio())
            image = renderShield(config, kScreenSize, window.devicePixelRatio());
        status = save(image, screenshot) ? 0 : 1;
        QGuiApplication::quit();
    });
    // A short settle after the first paint lets the window manager finish mapping it.
    QTimer::singleShot(300, &poll, [&poll] { poll.start(50); });
    QGuiApplication::exec();
    // Still 1 if the window was closed before the picture was taken.
    return status;
}

int shieldViewMain(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // "brimlow shield-view webdomain" leaves just "webdomain"; qMin covers a command line shorter
    // than two words.
    arguments.remove(0, qMin<qsizetype>(2, arguments.size()));  // program and subcommand
    return runShieldViewer(arguments);
}

}  // namespace managedsettingsui::host
