#pragma once
// Whether the app is in front: active, inactive or in the background. The shell reacts when
// it turns active; the source is injectable so tests can send the app away and back.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app {

class ScenePhaseSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)

public:
    enum Phase { Active, Inactive, Background };
    Q_ENUM(Phase)

    explicit ScenePhaseSource(QObject *parent = nullptr) : QObject(parent) {}
    explicit ScenePhaseSource(Phase initial, QObject *parent = nullptr) : QObject(parent), m_phase(initial) {}

    Phase phase() const { return m_phase; }
    // Emits phaseChanged only on a real change.
    void setPhase(Phase phase);

    // The process-wide source that follows QGuiApplication::applicationState. Needs the
    // application object; lives as long as it.
    static ScenePhaseSource *application();

signals:
    void phaseChanged(app::ScenePhaseSource::Phase phase);

private:
    Phase m_phase = Active;
};

}  // namespace app
