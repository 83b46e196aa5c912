#pragma once
// The workout player's state: the workout expanded into steps (every set of every item in
// every round), the phases ready -> work <-> rest -> done, and countdowns kept as absolute
// end times against the clock, so late or missed ticks delay an effect but never shift a
// clock. The screen only lays this out.
//
// Buttons act 0.4 s after the tap. Each action carries the `revision` the screen showed when
// it was pressed; an action whose phase or step has passed since does nothing.
#include "gym/GymLibrary.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace gym {

class WorkoutPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString workoutId READ workoutId WRITE setWorkoutId NOTIFY workoutChanged)
    Q_PROPERTY(QString workoutName READ workoutName NOTIFY workoutChanged)
    Q_PROPERTY(int levelRank READ levelRank NOTIFY workoutChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(int revision READ revision NOTIFY stateChanged)
    Q_PROPERTY(int index READ index NOTIFY stateChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY stateChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString stepLabel READ stepLabel NOTIFY stateChanged)
    Q_PROPERTY(QString exerciseId READ exerciseId NOTIFY stateChanged)
    Q_PROPERTY(QString exerciseName READ exerciseName NOTIFY stateChanged)
    Q_PROPERTY(QString exerciseIcon READ exerciseIcon NOTIFY stateChanged)
    Q_PROPERTY(QString howTo READ howTo NOTIFY stateChanged)
    Q_PROPERTY(QString targetText READ targetText NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note NOTIFY stateChanged)
    Q_PROPERTY(bool timed READ timed NOTIFY stateChanged)
    Q_PROPERTY(QString nextUpText READ nextUpText NOTIFY stateChanged)
    Q_PROPERTY(QString doneText READ doneText NOTIFY stateChanged)
    Q_PROPERTY(int finishedSeconds READ finishedSeconds NOTIFY stateChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY timeChanged)
    Q_PROPERTY(double timerProgress READ timerProgress NOTIFY timeChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY timeChanged)
    Q_PROPERTY(QString restWarning READ restWarning CONSTANT)

public:
    enum class Phase { Ready, Work, Rest, Done };
    Q_ENUM(Phase)

    struct Step {
        WorkoutItem item;
        int set = 1;
        int round = 1;
    };

    explicit WorkoutPlayer(QObject *parent = nullptr);
    ~WorkoutPlayer() override;

    void setWorkout(const Workout &workout);
    QString workoutId() const { return m_workout.id; }
    void setWorkoutId(const QString &id);
    QString workoutName() const { return m_workout.name; }
    int levelRank() const { return int(m_workout.level); }

    static QList<Step> expand(const Workout &workout);
    QString stepLabel(const Step &step) const;

    Phase phase() const { return m_phase; }
    int revision() const { return m_revision; }
    int index() const { return m_index; }
    int stepCount() const { return int(m_steps.size()); }
    const QList<Step> &steps() const { return m_steps; }
    bool hasCurrent() const { return m_index >= 0 && m_index < m_steps.size(); }
    double progress() const;
    QString stepLabel() const;
    QString exerciseId() const;
    QString exerciseName() const;
    QString exerciseIcon() const;
    QString howTo() const;
    QString targetText() const;
    QString note() const;
    bool timed() const;
    QString nextUpText() const;
    QString doneText() const;
    int finishedSeconds() const { return m_finishedSeconds; }
    int remaining() const;
    double timerProgress() const;
    QString elapsedText() const;
    QString restWarning() const;
    std::optional<QDateTime> phaseEnd() const;

    // Builds the steps (once) and keeps the screen awake; starts the 0.2 s ticker.
    Q_INVOKABLE void setUp();
    // One tick of the clock: moves the displayed time and ends a countdown that has run out.
    void tick(const QDateTime &date);

    Q_INVOKABLE void start(int revision);
    Q_INVOKABLE void finishSet(int revision);   // "Done — set complete", "Skip"
    Q_INVOKABLE void skipRest(int revision);
    Q_INVOKABLE void addRest(int revision);     // "+15s"
    // "Save & close": hands the seconds over once, then asks to close.
    Q_INVOKABLE void save();
    // The close button: closes at once before "Start", else asks for confirmation.
    Q_INVOKABLE void close();
    Q_INVOKABLE void endWithoutSaving();

signals:
    void workoutChanged();
    void stateChanged();
    void timeChanged();
    void finished(int seconds);
    void dismissRequested();
    void confirmQuitRequested();

private:
    const Step *current() const { return hasCurrent() ? &m_steps[m_index] : nullptr; }
    QDateTime clockNow() const;
    void begin(int n);
    void finishWork();
    void startTimer(double seconds);
    void finishWorkout();
    void changed();
    void keepAwake(bool on);

    Workout m_workout;
    QList<Step> m_steps;
    int m_index = 0;
    Phase m_phase = Phase::Ready;
    std::optional<qint64> m_phaseEnd;  // ms since the epoch
    double m_phaseLength = 1.0;        // seconds
    qint64 m_startedAt = 0;
    qint64 m_now = 0;
    int m_finishedSeconds = 0;
    int m_lastBeep = -1;
    int m_revision = 0;
    bool m_saved = false;
    bool m_awake = false;
    QTimer m_ticker;
};

}  // namespace gym
