// Frame times of the roll flow from the tap on "Roll All Problems" to a second after the
// landing (reel steps, the landing spring, the confetti). Run it offscreen (software
// renderer) or under Xvfb with the xcb platform:
//   QT_QPA_PLATFORM=offscreen bench_reel [spins]
// Prints, per spin phase, the cost of each frame (synchronise + render + swap) and the gaps
// between frames that follow each other while something animates (at 60 Hz: 16.7 ms).
#include "kit/Symbols.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "problems/ProblemStore.h"
#include "problems/RollFlowModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Frames {
    QMutex mutex;
    QElapsedTimer clock;
    qint64 syncStart = -1;
    QList<double> cost;      // ms, per frame
    QList<qint64> swapped;   // ns, per frame
};

double percentile(QList<double> v, double p) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5)));
}

void report(const char *what, const QList<double> &cost, const QList<double> &gaps) {
    std::printf("%-8s frames %4lld | cost ms: median %5.2f  p95 %5.2f  max %6.2f | gap ms: median %5.2f  p95 %5.2f  p99 %5.2f  max %6.2f | %.1f fps at the median gap\n",
                what, static_cast<long long>(cost.size()), percentile(cost, 0.5), percentile(cost, 0.95),
                percentile(cost, 1.0), percentile(gaps, 0.5), percentile(gaps, 0.95), percentile(gaps, 0.99),
                percentile(gaps, 1.0), gaps.isEmpty() ? 0.0 : 1000.0 / percentile(gaps, 0.5));
}

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char **argv) {
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    // A fresh test-mode data folder: a pick left by an earlier run would refuse the roll.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    const int spins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    kit::installFonts();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Problems/RollFlowView.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject lock;  // the flow only reads two properties of it
    lock.setProperty("isLocked", true);
    lock.setProperty("lockTimeText", QStringLiteral("5:00 PM"));

    QList<double> spinCost, spinGaps, landCost, landGaps;
    for (int run = 0; run < spins; ++run) {
        problems::ProblemStore store(QStringLiteral("local-bench-reel-%1").arg(run));
        for (int s = 0; s < 8; ++s) {
            const problems::ProblemSection section = store.addSection(QStringLiteral("Section %1").arg(s + 1));
            QStringList texts;
            for (int p = 0; p < 12; ++p)
                texts << QStringLiteral("Problem %1 of section %2, long enough to wrap onto a second line").arg(p + 1).arg(s + 1);
            store.addProblems(texts.join(QLatin1Char('\n')), section.id);
        }

        QQuickWindow window;
        window.resize(390, 844);
        auto *view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"store", QVariant::fromValue(&store)}, {"lock", QVariant::fromValue(&lock)}, {"showIntro", false}}));
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(390, 844));
        window.show();
        pump(500);
        auto *flow = qobject_cast<problems::RollFlowModel *>(view->property("flow").value<QObject *>());

        Frames frames;
        frames.clock.start();
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] {
            QMutexLocker l(&frames.mutex);
            frames.syncStart = frames.clock.nsecsElapsed();
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            QMutexLocker l(&frames.mutex);
            const qint64 now = frames.clock.nsecsElapsed();
            if (frames.syncStart >= 0)
                frames.cost.append((now - frames.syncStart) / 1e6);
            frames.swapped.append(now);
        }, Qt::DirectConnection);

        flow->rollAll();
        if (flow->phase() != problems::RollFlowModel::Rolling) {
            std::fprintf(stderr, "the roll did not start\n");
            return 1;
        }
        qint64 landedAt = -1;
        QObject::connect(flow, &problems::RollFlowModel::phaseChanged, &window, [&] {
            if (flow->phase() == problems::RollFlowModel::Landed)
                landedAt = frames.clock.nsecsElapsed();
        });
        while (landedAt < 0)
            pump(50);
        pump(1500);
        window.hide();

        QMutexLocker l(&frames.mutex);
        for (qsizetype i = 0; i < frames.swapped.size(); ++i) {
            const bool landing = frames.swapped[i] >= landedAt;
            if (i < frames.cost.size())
                (landing ? landCost : spinCost).append(frames.cost[i]);
            if (i == 0)
                continue;
            // A gap longer than 100 ms is the scene at rest between reel steps, not a slow frame.
            const double gap = (frames.swapped[i] - frames.swapped[i - 1]) / 1e6;
            if (gap < 100)
                (landing ? landGaps : spinGaps).append(gap);
        }
        delete view;
    }
    std::printf("platform %s, %d spins of a reel over 96 open problems\n", qPrintable(QGuiApplication::platformName()), spins);
    report("spin", spinCost, spinGaps);
    report("landing", landCost, landGaps);
    return 0;
}
