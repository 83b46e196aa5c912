// Medians of the scan sheet's screens, each to the next frame on screen: the sheet opened to
// its pick screen, a 12-megapixel photo chosen to the working card, a plate of 200 foods
// shown, one step on that plate, and a picker search over 2,000 foods.
// Run: build/<dir>/bin/bench_scansheet [runs]  (under Xvfb with DISPLAY set, else offscreen)
//      build/<dir>/bin/bench_scansheet --first-open   the sheet's first opening in this process
//      alone, as a user meets it (tapped on the tracker screen that offers it): to its first
//      frame and to settled (its slide-in done)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>

#include "Summary.h"
#include "WarmFonts.h"
#include "app/dev/ScanSamples.h"
#include "platform/Memory.h"
#include "platform/desktop/MediaLibraries.h"
#include "scan/FoodScanModel.h"
#include "app/dev/previews/scan/Previews.h"

using namespace scan;

namespace {

// Runs the event loop until `done` holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void pause(int ms) {
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 100);
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Waits for `ready`, then for the frame after it; the time from `t` to that frame, taken on
// the render thread as the frame is swapped (when the user sees it), not when the GUI thread
// next gets to hear of it.
double toNextFrame(QQuickWindow *window, const QElapsedTimer &t, const std::function<bool()> &ready) {
    waitFor(ready);
    // Shared with the render thread, which may still be in the handler as it is disconnected.
    auto swappedAt = std::make_shared<std::atomic<qint64>>(-1);
    auto c = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [swappedAt, t] {
            qint64 none = -1;
            swappedAt->compare_exchange_strong(none, t.nsecsElapsed());
        },
        Qt::DirectConnection);
    window->contentItem()->update();
    waitFor([&] { return *swappedAt >= 0; }, 5000);
    QObject::disconnect(c);
    return *swappedAt / 1e6;
}

struct Shown {
    std::unique_ptr<QObject> owner;
    QQuickItem *root = nullptr;
    QObject *sheet() const { return root->property("sheet").value<QObject *>(); }
    FoodScanModel *model() const { return sheet()->property("model").value<FoodScanModel *>(); }
};

// The food log and the scan service the sheet is given: in the app both exist long before
// the sheet opens, so they are made before a figure's clock starts.
struct Given {
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    QVariantMap properties;
};
Given given(const QString &mode, const QString &sample) {
    Given g;
    g.properties = Previews::sheet(g.owner.get(), mode, sample);
    return g;
}

Shown show(QQmlEngine &engine, QQuickWindow &window, Given given) {
    Shown s;
    s.owner = std::move(given.owner);
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Dev/FoodScanPreview.qml")));
    s.root = qobject_cast<QQuickItem *>(c.createWithInitialProperties(given.properties));
    if (!s.root) {
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        std::exit(1);
    }
    s.root->setParent(s.owner.get());
    s.root->setParentItem(window.contentItem());
    s.root->setSize(QSizeF(390, 844));
    return s;
}

}  // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // Frames are not held back to the display's refresh: a figure is the work up to the
    // frame, not the wait for the next refresh slot (up to 16.7 ms on its own).
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    kit::drawChangesAtOnce();  // as the app
    platform::mapLargeBlocks();  // as the app
    QGuiApplication app(argc, argv);
    kit::installFonts();  // the app's fonts, as the app has them
    QStandardPaths::setTestModeEnabled(true);
    const bool firstOpen = argc > 1 && qstrcmp(argv[1], "--first-open") == 0;
    const int runs = argc > 1 && !firstOpen ? std::max(1, atoi(argv[1])) : 7;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    // As in the app's window: what loads asynchronously is made between frames.
    engine.setIncubationController(window.incubationController());
    window.resize(390, 844);
    window.show();
    waitFor([&] { return window.isExposed(); });

    if (firstOpen) {
        // As a user meets it: the tracker screen that offers the sheet is on show (its files,
        // and with them the sheet's, compiled when it was built; the fonts made after the
        // app's first frame), and "Scan label" creates the sheet and opens it.
        Given g = given(QStringLiteral("label"), QStringLiteral("pick"));
        QQmlComponent screenComponent(&engine);
        screenComponent.setData(R"(
            import QtQuick
            import Brimlow.Nutrition
            import Brimlow.Scan
            TrackerView {
                id: screen
                required property QtObject service
                scanSheet: Component { FoodScanSheet { objectName: "scanSheet"; service: screen.service } }
            }
        )", QUrl(QStringLiteral("qrc:/bench/ScanOfferingScreen.qml")));
        auto *screen = qobject_cast<QQuickItem *>(screenComponent.createWithInitialProperties(
            {{QStringLiteral("tracker"), g.properties.value(QStringLiteral("tracker"))},
             {QStringLiteral("service"), g.properties.value(QStringLiteral("service"))}}));
        if (!screen) {
            std::fprintf(stderr, "%s\n", qPrintable(screenComponent.errorString()));
            return 1;
        }
        screen->setParent(g.owner.get());
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(390, 844));
        pause(1000);
        bench::warmFontsAsTheAppDoes(&window, &engine);
        pause(200);
        const auto sheet = [&] { return screen->findChild<QObject *>(QStringLiteral("scanSheet")); };
        const bool mediaReady = platform::MediaLibraries::loaded();
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(screen, "openScan", Q_ARG(QVariant, QStringLiteral("label")));
        const double first = toNextFrame(&window, t, [&] { return sheet() && sheet()->property("visible").toBool(); });
        waitFor([&] { return sheet()->property("opened").toBool(); });
        const double settled = toNextFrame(&window, t, [] { return true; });
        std::printf("first opening: first frame %.1f ms, settled %.1f ms (media libraries %s at the tap)\n", first,
                    settled, mediaReady ? "loaded" : "not yet loaded");
        bench::summaryRow(QStringLiteral("scan sheet first opening, first frame"), QStringLiteral("<= 150 ms"), first,
                          first, "ms", bench::Judged::Worst, 150);
        bench::summaryRow(QStringLiteral("scan sheet first opening, settled"),
                          QStringLiteral("<= 450 ms (150 + its 300 ms slide)"), settled, settled, "ms",
                          bench::Judged::Worst, 450);
        return 0;
    }

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("12mp.jpg"));
    {
        QImage big(4000, 3000, QImage::Format_RGB32);
        QPainter p(&big);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor(200, 120, 60));
        g.setColorAt(1, QColor(40, 90, 160));
        p.fillRect(big.rect(), g);
        for (int i = 0; i < 400; ++i)
            p.fillRect(QRect((i * 97) % 3900, (i * 61) % 2900, 80, 60), QColor::fromHsv((i * 13) % 360, 180, 200));
        p.end();
        big.save(photo, "JPEG", 90);
    }

    QList<double> open, chosen, plate, step, search;
    for (int run = 0; run < runs; ++run) {
        {
            Given g = given(QStringLiteral("label"), QStringLiteral("pick"));
            QElapsedTimer t;
            t.start();
            Shown s = show(engine, window, std::move(g));
            open << toNextFrame(&window, t, [&] { return s.sheet()->property("visible").toBool(); });
            waitFor([&] { return s.sheet()->property("opened").toBool(); });

            t.restart();
            s.model()->loadFile(QUrl::fromLocalFile(photo));
            chosen << toNextFrame(&window, t, [&] { return s.model()->hasImage(); });
        }
        {
            Shown s = show(engine, window, given(QStringLiteral("food"), QStringLiteral("pick")));
            waitFor([&] { return s.sheet()->property("opened").toBool(); });
            QElapsedTimer t;
            t.start();
            ScanSamples::fill(s.model(), QStringLiteral("plate200"));
            plate << toNextFrame(&window, t, [] { return true; });

            FoodItemsModel *items = s.model()->items();
            const QString id = items->data(items->index(0), FoodItemsModel::IdRole).toString();
            t.restart();
            items->change(id, 1);
            step << toNextFrame(&window, t, [] { return true; });

            QList<FoodChoice> table;
            const QList<FoodChoice> &basics = FoodChoice::basics();
            for (int i = 0; i < 2000; ++i) {
                FoodChoice c = basics.at(i % basics.size());
                c.name += QStringLiteral(" %1").arg(i);
                table << c;
            }
            FoodTableModel *choices = s.model()->choices();
            choices->setTable(table);
            QMetaObject::invokeMethod(s.sheet(), "openPicker");
            pause(400);
            t.restart();
            choices->setQuery(QStringLiteral("chick"));
            search << toNextFrame(&window, t, [] { return true; });
        }
    }
    std::printf("sheet opened to the pick screen   %7.1f ms (goal 100)\n", median(open));
    std::printf("12 MP photo to the working card   %7.1f ms (goal 250)\n", median(chosen));
    std::printf("plate of 200 foods to its frame   %7.1f ms (goal 100)\n", median(plate));
    std::printf("one step on that plate            %7.1f ms (goal 16)\n", median(step));
    std::printf("picker search over 2,000 foods    %7.1f ms (goal 12)\n", median(search));
    bench::summaryRow(QStringLiteral("food picker search over 2,000 rows"), QStringLiteral("median <= 12 ms"),
                      median(search), *std::max_element(search.begin(), search.end()), "ms", bench::Judged::Median, 12);
    return 0;
}
