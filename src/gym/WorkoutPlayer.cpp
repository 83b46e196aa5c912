/*
 * Plays a workout as a flat list of steps, going from Ready through Work and Rest to Done. The
 * workout must be set before setUp(), which fixes the step list and starts the ticker; start()
 * then enters the first step. A phase ends by a user's call or by tick() finding its end time
 * reached, and both ways go through begin() or finishWork(). These share m_index, m_phaseEnd and
 * m_phase, and each move ends in changed(). Times are milliseconds since the epoch.
 */
#include "gym/WorkoutPlayer.h"

#include "platform/desktop/Haptics.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/time/Clock.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <malloc.h>

namespace gym {

using namespace Qt::StringLiterals;

namespace {
const QString dot = u" · "_s;

// Rounds up, so a countdown reaches 0 only when the time is really over: 2001 ms gives 3, 2000 ms
// gives 2.
int ceilSeconds(qint64 ms) { return int(std::ceil(double(ms) / 1000.0)); }
}  // namespace

WorkoutPlayer::WorkoutPlayer(QObject *parent) : QObject(parent) {
    m_startedAt = m_now = clockNow().toMSecsSinceEpoch();
    m_ticker.setInterval(200);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(clockNow()); });
}

WorkoutPlayer::~WorkoutPlayer() {
    // However the player goes, the screen may sleep again.
    keepAwake(false);
}

QDateTime WorkoutPlayer::clockNow() const { return platform::Clock::now(); }

void WorkoutPlayer::keepAwake(bool on) {
    // Only a change is passed on, so destroying a player that did not hold the screen awake makes
    // no call.
    if (m_awake == on)
        return;
    m_awake = on;
    platform::IdleTimer::setDisabled(on);
}

void WorkoutPlayer::setWorkout(const Workout &workout) {
    if (!m_steps.isEmpty())
        return;  // fixed once the plan is built
    m_workout = workout;
    emit workoutChanged();
    emit stateChanged();
}

void WorkoutPlayer::setWorkoutId(const QString &id) {
    if (id == m_workout.id)
        return;
    if (const Workout *w = GymLibrary::workout(id))
        setWorkout(*w);
}

QList<WorkoutPlayer::Step> WorkoutPlayer::expand(const Workout &workout) {
    QList<Step> steps;
    // Rounds are outermost, then items, then sets: 2 rounds of A with 2 sets and B with 1 give A1
    // A2 B1 A1 A2 B1. Rounds or sets below 1 count as 1.
    for (int r = 1; r <= std::max(workout.rounds, 1); ++r)
        for (const WorkoutItem &item : workout.items)
            for (int s = 1; s <= std::max(item.sets, 1); ++s)
                steps.append({item, s, r});
    return steps;
}

QString WorkoutPlayer::stepLabel(const Step &step) const {
    QStringList parts;
    if (m_workout.rounds >= 2)
        parts << QStringLiteral("ROUND %1/%2").arg(step.round).arg(m_workout.rounds);
    // The item's place in the workout, found by its id, since the step index also counts sets and
    // rounds.
    int k = 1;
    for (int i = 0; i < m_workout.items.size(); ++i) {
        if (m_workout.items[i].id == step.item.id) {
            k = i + 1;
            break;
        }
    }
    parts << QStringLiteral("EXERCISE %1/%2").arg(k).arg(m_workout.items.size());
    if (step.item.sets >= 2)
        parts << QStringLiteral("SET %1/%2").arg(step.set).arg(step.item.sets);
    return parts.join(dot);
}

void WorkoutPlayer::setUp() {
    if (!m_steps.isEmpty())
        return;
    // A player's screen leaves its script objects behind until the engine next collects, and
    // the allocator keeps the freed pages: without this the app grew with every workout
    // played. Once the player is gone, both are given back.
    if (QQmlEngine *engine = qmlEngine(this)) {
        // The engine is the context of both the connection and the timer, so nothing runs if it
        // goes first. The zero timer puts the collection off until the player's destruction has
        // finished.
        connect(this, &QObject::destroyed, engine, [engine] {
            QTimer::singleShot(0, engine, [engine] {
                engine->collectGarbage();
                malloc_trim(0);
            });
        });
    }
    m_steps = expand(m_workout);
    if (!m_steps.isEmpty())
        keepAwake(true);
    m_ticker.start();
    emit stateChanged();
}

void WorkoutPlayer::changed() {
    // A new revision makes calls still carrying the old one void. Without it a double press on a
    // set with no rest after it would finish the next set too.
    ++m_revision;
    emit stateChanged();
    emit timeChanged();
}

void WorkoutPlayer::startTimer(double seconds) {
    // The length divides in timerProgress(), so it is at least 1 even when the end time lies less
    // than a second ahead.
    m_phaseLength = std::max(seconds, 1.0);
    const qint64 now = clockNow().toMSecsSinceEpoch();
    m_phaseEnd = now + qint64(std::llround(seconds * 1000.0));
    m_now = now;
}

void WorkoutPlayer::begin(int n) {
    if (n < 0 || n >= m_steps.size()) {
        finishWorkout();
        return;
    }
    m_index = n;
    m_lastBeep = -1;
    platform::Haptics::instance()->light();
    const Target &target = m_steps[n].item.target;
    // An untimed step has no end time, so tick() leaves it alone until finishSet().
    if (target.kind == Target::Kind::seconds)
        startTimer(target.value);
    else
        m_phaseEnd.reset();
    m_phase = Phase::Work;
    changed();
}

void WorkoutPlayer::finishWork() {
    // The rest belongs to the step just done, so it is read before m_index moves on.
    const int rest = m_steps[m_index].item.rest;
    if (m_index >= m_steps.size() - 1) {
        finishWorkout();  // the last step's rest is never played
        return;
    }
    // During a rest m_index already names the coming step: nextUpText() shows it, and
    // begin(m_index) starts it when the rest ends or is skipped.
    ++m_index;
    if (rest < 1) {
        begin(m_index);
        return;
    }
    startTimer(rest);
    m_lastBeep = -1;
    platform::Haptics::instance()->success();
    m_phase = Phase::Rest;
    changed();
}

void WorkoutPlayer::finishWorkout() {
    const qint64 now = clockNow().toMSecsSinceEpoch();
    // A clock set back during the workout must not give a negative duration.
    m_finishedSeconds = int(std::clamp<qint64>((now - m_startedAt) / 1000, 0, INT_MAX));
    m_now = now;
    m_phaseEnd.reset();
    // One past the last step, which makes progress() exactly 1.
    m_index = int(m_steps.size());
    keepAwake(false);
    platform::Haptics::instance()->success();
    m_phase = Phase::Done;
    changed();
}

void WorkoutPlayer::tick(const QDateTime &date) {
    const qint64 t = date.toMSecsSinceEpoch();
    m_now = t;
    if (m_phaseEnd && (m_phase == Phase::Work || m_phase == Phase::Rest)) {
        const int h = ceilSeconds(*m_phaseEnd - t);
        // Several ticks fall within each second, so m_lastBeep limits the pulse to one for each of
        // 3, 2 and 1.
        if (h >= 1 && h <= 3 && h != m_lastBeep) {
            m_lastBeep = h;
            platform::Haptics::instance()->rigid();
        }
        // A late tick still ends the phase. The next one is timed from the clock's present time,
        // so it keeps its full length.
        if (t >= *m_phaseEnd) {
            if (m_phase == Phase::Work)
                finishWork();
            else
                begin(m_index);
        }
    }
    emit timeChanged();
}

void WorkoutPlayer::start(int revision) {
    if (revision != m_revision || m_phase != Phase::Ready || m_steps.isEmpty())
        return;
    // Time spent on the Ready screen is not part of the workout.
    m_startedAt = clockNow().toMSecsSinceEpoch();
    begin(0);
}

void WorkoutPlayer::finishSet(int revision) {
    if (revision != m_revision || m_phase != Phase::Work || !hasCurrent())
        return;
    finishWork();
}

void WorkoutPlayer::skipRest(int revision) {
    if (revision != m_revision || m_phase != Phase::Rest)
        return;
    begin(m_index);
}

void WorkoutPlayer::addRest(int revision) {
    if (revision != m_revision || m_phase != Phase::Rest)
        return;
    // End and length grow together to keep the bar in scale: 10 seconds into a 30-second rest, 20
    // of 30 left becomes 35 of 45. The revision stays, so the same button can add more.
    m_phaseEnd = m_phaseEnd.value_or(clockNow().toMSecsSinceEpoch()) + 15000;
    m_phaseLength += 15;
    emit timeChanged();
}

void WorkoutPlayer::save() {
    if (m_phase != Phase::Done || m_saved)
        return;
    // Set before the signals, so a second call, even from a handler, does not log the workout
    // twice.
    m_saved = true;
    emit finished(m_finishedSeconds);
    emit dismissRequested();
}

void WorkoutPlayer::close() {
    // Only a workout under way asks for confirmation.
    if (m_phase == Phase::Ready || m_phase == Phase::Done)
        emit dismissRequested();
    else
        emit confirmQuitRequested();
}

void WorkoutPlayer::endWithoutSaving() {
    keepAwake(false);
    // Stopped before the dismissal, so no phase can run out while the screen closes.
    m_ticker.stop();
    emit dismissRequested();
}

double WorkoutPlayer::progress() const {
    return double(m_index) / double(std::max<qsizetype>(m_steps.size(), 1));
}

QString WorkoutPlayer::stepLabel() const {
    const Step *s = current();
    return s ? stepLabel(*s) : QString();
}

QString WorkoutPlayer::exerciseId() const {
    const Step *s = current();
    return s ? s->item.exerciseID : QString();
}

QString WorkoutPlayer::exerciseName() const {
    const Step *s = current();
    return s ? GymLibrary::resolve(s->item.exerciseID).name : QString();
}

QString WorkoutPlayer::exerciseIcon() const {
    const Step *s = current();
    return s ? GymLibrary::resolve(s->item.exerciseID).icon : QString();
}

QString WorkoutPlayer::howTo() const {
    const Step *s = current();
    return s ? GymLibrary::resolve(s->item.exerciseID).howTo : QString();
}

QString WorkoutPlayer::targetText() const {
    const Step *s = current();
    return s ? s->item.target.text() : QString();
}

QString WorkoutPlayer::note() const {
    const Step *s = current();
    return s && s->item.note ? *s->item.note : QString();
}

bool WorkoutPlayer::timed() const {
    const Step *s = current();
    return s && s->item.target.kind == Target::Kind::seconds;
}

QString WorkoutPlayer::nextUpText() const {
    const Step *s = current();
    return s ? GymLibrary::resolve(s->item.exerciseID).name + dot + s->item.target.text() : QString();
}

QString WorkoutPlayer::doneText() const {
    // Whole minutes, at least 1, as in the history rows: 59 seconds and 119 seconds both read "1
    // min".
    return m_workout.name + dot + QString::number(std::max(m_finishedSeconds / 60, 1)) + QStringLiteral(" min");
}

int WorkoutPlayer::remaining() const {
    if (!m_phaseEnd)
        return 0;
    return std::max(ceilSeconds(*m_phaseEnd - m_now), 0);
}

double WorkoutPlayer::timerProgress() const {
    if (!m_phaseEnd)
        return 0;
    const double left = double(*m_phaseEnd - m_now) / 1000.0;
    // With 20 of 30 seconds left this is about 0.33; the clamp covers a clock that moved back or a
    // tick past the end.
    return std::clamp(1.0 - left / m_phaseLength, 0.0, 1.0);
}

QString WorkoutPlayer::elapsedText() const {
    if (m_phase == Phase::Ready)
        return QStringLiteral("0:00");
    const qint64 s = std::max<qint64>((m_now - m_startedAt) / 1000, 0);
    // Minutes are not split into hours, and seconds take two digits: 125 seconds give "2:05", 3725
    // give "62:05".
    return QString::number(s / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString WorkoutPlayer::restWarning() const {
    return QStringLiteral("Max %1 sec rest. Don't rest too long.").arg(30);
}

std::optional<QDateTime> WorkoutPlayer::phaseEnd() const {
    if (!m_phaseEnd)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*m_phaseEnd);
}

}  // namespace gym
