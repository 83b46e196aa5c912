#include "app/PopupRouter.h"

#include "goals/DailyMessages.h"
#include "platform/AfterFirstFrame.h"
#include "problems/ProblemStore.h"

#include <QPointer>

namespace app {

PopupRouter::PopupRouter(QObject *parent) : QObject(parent) {}

void PopupRouter::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    disconnect(m_storeConnection);
    m_store = store;
    // A keychain copy that comes late may make the user onboarded: the starter picker then
    // has nothing left to ask. (The picker's own onboarding closes it by itself.)
    if (store)
        m_storeConnection = connect(store, &problems::ProblemStore::copyRestored, this, [this] {
            if (m_cover == Starter && onboarded())
                dismissCover();
        });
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

bool PopupRouter::isLocked() const { return m_lock && m_lock->isLocked(); }

bool PopupRouter::onboarded() const { return m_store && m_store->data().onboarded; }

std::optional<problems::DailyPick> PopupRouter::currentPick() const {
    if (!m_store)
        return std::nullopt;
    return m_store->data().currentPick;
}

void PopupRouter::setCover(Route route) {
    if (route == m_cover)
        return;
    m_cover = route;
    if (route != NoCover && route != m_lastRoute) {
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
    if (m_cover != NoCover || m_proofPick)
        return;
    // Without the user's document nothing can be decided (the shell is being torn down).
    if (!m_store)
        return;
    if (!onboarded()) {
        setCover(Starter);
        return;
    }
    if (goals::DailyMessages::isDueToday()) {
        setCover(Message);
        return;
    }
    checkLockPopup();
}

void PopupRouter::checkLockPopup() {
    if (!onboarded() || !isLocked() || m_cover != NoCover)
        return;
    if (!m_proofPick && !currentPick())
        setCover(RollIntro);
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

void PopupRouter::openRoll() { setCover(Roll); }
void PopupRouter::openMessage() { setCover(Message); }
void PopupRouter::openStarter() { setCover(Starter); }

void PopupRouter::openProof() {
    const auto pick = currentPick();
    if (!pick || pick == m_proofPick)
        return;
    m_proofPick = pick;
    emit proofPickChanged();
}

void PopupRouter::dismissCover() { setCover(NoCover); }

void PopupRouter::dismissSheet() {
    if (!m_proofPick)
        return;
    m_proofPick.reset();
    emit proofPickChanged();
}

void PopupRouter::coverDidDismiss() {
    if (m_lastRoute == Starter || m_lastRoute == Message)
        nextPopup();
}

void PopupRouter::sheetDidDismiss() {}

}  // namespace app
