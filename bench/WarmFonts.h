#pragma once
// The app makes its screens' font engines after its first frame (kit::warmFontEngines); the
// benchmarks of screens opened later do the same before they measure, as a user meets them.
#include "kit/Symbols.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bench {

// After kit::installFonts(), as in the app. BENCH_COLD_FONTS=1 leaves them cold (for A/B runs).
inline void warmFontsAsTheAppDoes() {
    if (qEnvironmentVariableIsSet("BENCH_COLD_FONTS"))
        return;
    bool warm = false;
    kit::warmFontEngines([&warm] { warm = true; });
    QElapsedTimer t;
    t.start();
    while (!warm && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace bench
