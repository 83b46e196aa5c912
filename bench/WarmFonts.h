#pragma once
// The app makes its screens' font engines after its first frame (kit::warmFontEngines), then
// its window's glyphs of their texts (kit::warmGlyphCaches); the benchmarks of screens opened
// later do the same before they measure, as a user meets them.
#include "kit/Frames.h"
#include "kit/Symbols.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bench {

// After kit::installFonts(), as in the app; with a window (and the engine of its screens),
// its glyphs too. BENCH_COLD_FONTS=1 leaves them cold, BENCH_COLD_GLYPHS=1 the glyphs alone
// (for A/B runs).
inline void warmFontsAsTheAppDoes(QQuickWindow *window = nullptr, QQmlEngine *engine = nullptr) {
    if (qEnvironmentVariableIsSet("BENCH_COLD_FONTS"))
        return;
    bool warm = false;
    kit::warmFontEngines([&] {
        if (window && engine && !qEnvironmentVariableIsSet("BENCH_COLD_GLYPHS"))
            kit::warmGlyphCaches(window, engine, [&warm] { warm = true; });
        else
            warm = true;
    });
    QElapsedTimer t;
    t.start();
    while (!warm && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace bench
