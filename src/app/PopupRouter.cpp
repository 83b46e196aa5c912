#include "app/PopupRouter.h"

#include "goals/DailyMessages.h"
#include "platform/AfterFirstFrame.h"
#include "problems/ProblemStore.h"

#include <QPointer>

namespace app {

namespace CoverRoute {
QString roll(bool intro) { return intro ? QStringLiteral("roll-true") : QStringLiteral("roll-false"); }
bool isRoll(const QString &route) { return route.startsWith(QLatin1String("roll-")); }
}  // namespace CoverRoute

PopupRouter::PopupRouter(QObject *parent) : QObject(parent) {}

void PopupRouter::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
}

void PopupRouter::setLock(platform::LockState *lock) {
    if (m_lock == lock)
        return;
    disconnect(m_lockConnection);
    m_lock = lock;
    m_lastLocked = isLocked();
    if (lock)
        m_lockConnection = connect(lock, &platform::LockState::isLockedChanged, this, &PopupRouter::onLockChanged);
    emit lockChanged();
}

void PopupRouter::setScenePhase(ScenePhaseSource *source) {
    if (m_scenePhase == source)
        return;
    disconnect(m_phaseConnection);
    m_scenePhase = source;
    if (source)
        m_phaseConnection = connect(source, &ScenePhaseSource::phaseChanged, this, &PopupRouter::onPhaseChanged);
    emit scenePhaseChanged();
}

void PopupRouter::componentComplete() {
    if (!m_scenePhase)
        setScenePhase(ScenePhaseSource::application());
}

QVariantMap PopupRouter::proofPick() const {
    if (!m_proofPick)
        return {};
    const problems::DailyPick &p = *m_proofPick;
    return {{QStringLiteral("id"), p.id().toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("sectionID"), p.sectionID.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("problemID"), p.problemID.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("problemText"), p.problemText},
            {QStringLiteral("sectionName"), p.sectionName},
            {QStringLiteral("sectionColor"), p.sectionColor}};
}

bool PopupRouter::isLocked() const { return m_lock && m_lock->isLocked(); }

bool PopupRouter::onboarded() const { return m_store && m_store->data().onboarded; }

std::optional<problems::DailyPick> PopupRouter::currentPick() const {
    if (!m_store)
        return std::nullopt;
    return m_store->data().currentPick;
}

void PopupRouter::setCover(const QString &route) {
    if (route == m_cover)
        return;
    m_cover = route;
    if (!route.isEmpty() && route != m_lastRoute) {
        m_lastRoute = route;
        emit lastRouteChanged();
    }
    emit coverChanged();
}

void PopupRouter::nextPopup() {
    // At start-up the routing waits for the app's first frame: a cover it opens slides in from
    // below the window, out of sight in that frame, and was built before it.
    platform::AfterFirstFrame::run([router = QPointer<PopupRouter>(this)] {
        if (router)
            router->route();
    });
}

void PopupRouter::route() {
    if (!m_cover.isEmpty() || m_proofPick)
        return;
    // Without the user's document nothing can be decided (the shell is being torn down).
    if (!m_store)
        return;
    if (!onboarded()) {
        setCover(QString::fromLatin1(CoverRoute::starter));
        return;
    }
    if (goals::DailyMessages::isDueToday()) {
        setCover(QString::fromLatin1(CoverRoute::message));
        return;
    }
    checkLockPopup();
}

void PopupRouter::checkLockPopup() {
    if (!onboarded() || !isLocked() || !m_cover.isEmpty())
        return;
    if (!m_proofPick && !currentPick())
        setCover(CoverRoute::roll(true));
}

void PopupRouter::shellAppeared() { nextPopup(); }

void PopupRouter::onPhaseChanged(ScenePhaseSource::Phase phase) {
    if (phase != ScenePhaseSource::Active)
        return;
    // The lock may have switched while the app was away: bring it up to date first.
    if (m_lock)
        m_lock->refresh();
    nextPopup();
}

void PopupRouter::onLockChanged() {
    const bool locked = isLocked();
    const bool turnedOn = locked && !m_lastLocked;
    m_lastLocked = locked;
    if (turnedOn)
        nextPopup();
}

void PopupRouter::openRoll() { setCover(CoverRoute::roll(false)); }
void PopupRouter::openMessage() { setCover(QString::fromLatin1(CoverRoute::message)); }
void PopupRouter::openStarter() { setCover(QString::fromLatin1(CoverRoute::starter)); }

void PopupRouter::openProof() {
    const auto pick = currentPick();
    if (!pick || pick == m_proofPick)
        return;
    m_proofPick = pick;
    emit proofPickChanged();
}

void PopupRouter::dismissCover() { setCover(QString()); }

void PopupRouter::dismissSheet() {
    if (!m_proofPick)
        return;
    m_proofPick.reset();
    emit proofPickChanged();
}

void PopupRouter::coverDidDismiss() {
    if (m_lastRoute == QLatin1String(CoverRoute::starter) || m_lastRoute == QLatin1String(CoverRoute::message))
        nextPopup();
}

void PopupRouter::sheetDidDismiss() {}

}  // namespace app
