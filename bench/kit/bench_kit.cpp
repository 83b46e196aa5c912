// Cost of one confetti frame (110 pieces on a 390 x 844 canvas, mid-fall) and of one frame of
// a button's wash and ripple, painted as the software renderer would. Prints medians in
// microseconds; a frame at 60 Hz has 16 667.
#include "kit/Confetti.h"
#include "kit/Fmt.h"
#include "kit/Painted.h"

#include <QDateTime>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace {

template <typename Paint>
double medianMicros(int runs, Paint paint) {
    QList<double> times;
    QImage canvas(390, 844, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < runs; ++i) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        QElapsedTimer t;
        t.start();
        paint(&p, i);
        times.append(t.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);

    kit::ConfettiView confetti;
    confetti.setSize(QSizeF(390, 844));
    double t = 0.6;
    confetti.setClock([&] { return t; });
    const double confettiUs = medianMicros(300, [&](QPainter *p, int i) {
        t = 0.4 + (i % 100) * 0.016;  // the busy part of the fall
        confetti.paint(p);
    });
    const double end = kit::Confetti::endTime(confetti.particles(), 844);

    kit::PressOverlay overlay;
    overlay.setSize(QSizeF(358, 52));
    overlay.setRadius(14);
    overlay.setLight(0.3);
    overlay.setRippleOpacity(1);
    const double overlayUs = medianMicros(300, [&](QPainter *p, int i) {
        overlay.setRipple((i % 20) / 20.0);
        overlay.paint(p);
    });

    // Blur of a button's halo mask (a 358 x 60 button with a 24-point margin, at full light)
    // and of the hero card's shadow.
    auto blurUs = [](QSize size, int radius) {
        QImage mask(size, QImage::Format_Alpha8);
        QList<double> times;
        for (int i = 0; i < 50; ++i) {
            mask.fill(0);
            {
                QPainter mp(&mask);
                mp.fillRect(QRect(QPoint(24, 24), size - QSize(48, 48)), Qt::black);
            }
            QElapsedTimer t;
            t.start();
            kit::blurAlpha(mask, radius);
            times.append(t.nsecsElapsed() / 1000.0);
        }
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    };
    const double haloUs = blurUs(QSize(406, 108), 7);
    const double heroUs = blurUs(QSize(438, 302), 12);

    // Date texts for a long list (the proof log holds thousands).
    QDateTime day = QDateTime::currentDateTime();
    QElapsedTimer fmt;
    fmt.start();
    for (int i = 0; i < 3000; ++i)
        kit::Fmt::day(day.addDays(-i));
    const double dayUs = fmt.nsecsElapsed() / 1000.0 / 3000;

    std::printf("Fmt::day: %.1f us per date (3000 dates)\n", dayUs);
    std::printf("confetti frame: %.0f us (110 pieces, clock stops after %.2f s)\n", confettiUs, end);
    std::printf("press wash+ripple frame: %.0f us\n", overlayUs);
    std::printf("halo blur 406x108 radius 7: %.0f us; shadow blur 438x302 radius 12: %.0f us\n", haloUs, heroUs);
    return 0;
}
