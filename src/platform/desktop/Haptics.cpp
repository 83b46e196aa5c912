/*
 * Forwards each named haptic kind from the QML-facing singleton to one process-wide engine, which
 * setEngine can swap at run time under a mutex.
 */
#include "platform/desktop/Haptics.h"

#include <QMutex>

namespace platform {
namespace {

// The desktop has no haptic engine: feedback is silently dropped.
class NoHaptics : public HapticsEngine {
public:
    void play(const QString &) override {}
};

struct State {
    QMutex mutex;
    std::shared_ptr<HapticsEngine> engine = std::make_shared<NoHaptics>();
};

State &state() {
    static State s;
    return s;
}

void play(const QString &kind) {
    std::shared_ptr<HapticsEngine> engine;
    {
        // Only the pointer copy is locked. The copy keeps the engine alive if setEngine replaces
        // it meanwhile, and an engine that calls setEngine from play does not deadlock.
        QMutexLocker lock(&state().mutex);
        engine = state().engine;
    }
    engine->play(kind);
}

}  // namespace

Haptics::Haptics(QObject *parent) : QObject(parent) {}

Haptics *Haptics::instance() {
    static Haptics *haptics = new Haptics;  // lives as long as the process
    return haptics;
}

Haptics *Haptics::create(QQmlEngine *, QJSEngine *) {
    Haptics *h = instance();
    // Without this the QML engine would own the object and delete it, though instance() still
    // hands it out.
    QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
    return h;
}

void Haptics::setEngine(std::shared_ptr<HapticsEngine> engine) {
    QMutexLocker lock(&state().mutex);
    state().engine = engine ? std::move(engine) : std::make_shared<NoHaptics>();
}

void Haptics::light() { play(QStringLiteral("light")); }
void Haptics::rigid() { play(QStringLiteral("rigid")); }
void Haptics::success() { play(QStringLiteral("success")); }
void Haptics::warning() { play(QStringLiteral("warning")); }

}  // namespace platform
