/*
 * Maps Qt's four application states onto three phases and feeds them through setPhase, so the
 * shared source and one driven by hand announce changes the same way.
 */
#include "app/ScenePhase.h"

#include <QGuiApplication>
#include <QPointer>

namespace app {

void ScenePhaseSource::setPhase(Phase phase) {
    if (phase == m_phase)
        return;
    // Stored before the signal, so a directly connected slot that reads phase() gets the new
    // value.
    m_phase = phase;
    emit phaseChanged(phase);
}

namespace {
ScenePhaseSource::Phase fromState(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return ScenePhaseSource::Active;
    case Qt::ApplicationInactive:
        return ScenePhaseSource::Inactive;
    // Both give Background, so going from hidden to suspended emits nothing.
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        return ScenePhaseSource::Background;
    }
    return ScenePhaseSource::Inactive;
}
}  // namespace

ScenePhaseSource *ScenePhaseSource::application() {
    static QPointer<ScenePhaseSource> source;
    // The QPointer clears itself when the application deletes its child, so a later application
    // gets a fresh source.
    if (!source) {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app)
            return nullptr;
        source = new ScenePhaseSource(fromState(QGuiApplication::applicationState()), app);
        QObject::connect(app, &QGuiApplication::applicationStateChanged, source,
                         [s = source.data()](Qt::ApplicationState state) { s->setPhase(fromState(state)); });
    }
    return source;
}

}  // namespace app
