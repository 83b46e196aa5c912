#pragma once
// The signed-in shell's popups: which full-screen cover is up (starter picker, today's
// message, roll flow) and whether the proof sheet is up, and the rules that open them on
// their own. The shell lays them out; every decision is taken here.
//
// Triggers: the shell coming on screen (shellAppeared), the app turning active (refresh the
// lock, then route), the lock switching on, and a starter or message cover finishing its
// dismissal. A trigger while a cover or the sheet is up is dropped, never queued.
#include "app/ScenePhase.h"
#include "platform/LockState.h"
#include "problems/ProblemStore.h"
#include "problems/TodayPick.h"
#include "problems/UserData.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace app {

class PopupRouter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(platform::LockState *lock READ lock WRITE setLock NOTIFY lockChanged)
    // Null: the application's own phase.
    Q_PROPERTY(app::ScenePhaseSource *scenePhase READ scenePhase WRITE setScenePhase NOTIFY scenePhaseChanged)
    // NoCover while no cover is up.
    Q_PROPERTY(Route cover READ cover NOTIFY coverChanged)
    // The last cover opened; NoCover before the first.
    Q_PROPERTY(Route lastRoute READ lastRoute NOTIFY lastRouteChanged)
    // The pick the proof sheet is for; empty while the sheet is down.
    Q_PROPERTY(problems::TodayPick proofPick READ proofPick NOTIFY proofPickChanged)
    Q_PROPERTY(bool sheetShown READ sheetShown NOTIFY proofPickChanged)

public:
    // The covers. The roll flow opens with its introduction (RollIntro) or without (Roll).
    enum Route { NoCover, Starter, Message, RollIntro, Roll };
    Q_ENUM(Route)

    explicit PopupRouter(QObject *parent = nullptr);

    problems::ProblemStore *store() const { return m_store; }
    void setStore(problems::ProblemStore *store);
    platform::LockState *lock() const { return m_lock; }
    void setLock(platform::LockState *lock);
    ScenePhaseSource *scenePhase() const { return m_scenePhase; }
    void setScenePhase(ScenePhaseSource *source);

    Route cover() const { return m_cover; }
    Route lastRoute() const { return m_lastRoute; }
    const std::optional<problems::DailyPick> &proofPickValue() const { return m_proofPick; }
    problems::TodayPick proofPick() const { return problems::TodayPick::from(m_proofPick); }
    bool sheetShown() const { return m_proofPick.has_value(); }

    // The routing: starter picker when not onboarded, else today's message when due, else
    // the lock check. Does nothing while a cover or the sheet is up. In the app, routing
    // asked for before its first frame is done once that frame is on screen.
    Q_INVOKABLE void nextPopup();
    // The roll flow with its introduction when locked, onboarded and nothing is picked.
    Q_INVOKABLE void checkLockPopup();

    // Triggers.
    Q_INVOKABLE void shellAppeared();

    // What the tabs ask for.
    Q_INVOKABLE void openRoll();
    Q_INVOKABLE void openMessage();
    Q_INVOKABLE void openStarter();
    // The proof sheet for the document's current pick; nothing without one.
    Q_INVOKABLE void openProof();

    // The cover's or the sheet's own dismiss action: takes it down.
    Q_INVOKABLE void dismissCover();
    Q_INVOKABLE void dismissSheet();
    // The presentation has finished leaving. After a starter or message cover, the routing
    // runs again; after a roll cover or the sheet, nothing happens.
    Q_INVOKABLE void coverDidDismiss();
    Q_INVOKABLE void sheetDidDismiss();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void storeChanged();
    void lockChanged();
    void scenePhaseChanged();
    void coverChanged();
    void lastRouteChanged();
    void proofPickChanged();

private:
    void onLockChanged();
    void route();
    void setCover(Route route);
    void onPhaseChanged(ScenePhaseSource::Phase phase);
    bool isLocked() const;
    bool onboarded() const;
    std::optional<problems::DailyPick> currentPick() const;

    QPointer<problems::ProblemStore> m_store;
    QPointer<platform::LockState> m_lock;
    QPointer<ScenePhaseSource> m_scenePhase;
    QMetaObject::Connection m_lockConnection;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_phaseConnection;
    bool m_lastLocked = false;

    Route m_cover = NoCover;
    Route m_lastRoute = NoCover;
    std::optional<problems::DailyPick> m_proofPick;
};

}  // namespace app
