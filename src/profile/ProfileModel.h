#pragma once
// The profile screen's state: the three figures, the solved row, the account card, the
// version line, every text of the two lock sections, and the strong lock's actions. Texts
// are re-derived whenever the store, the lock manager (including its 20-second refresh), the
// sign-in service or the Shortcuts flag publishes a change. Any lock state will do for the
// texts it carries; the Screen Time and full-lock texts and the lock's actions need the real
// LockManager.
#include "accounts/CurrentUser.h"
#include "lock/LockManager.h"
#include "platform/LockState.h"
#include "problems/ProblemStore.h"
#include "profile/ProfileTexts.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace profile {

// The standard-settings key of the Shortcuts setup flag.
inline const QString shortcutsSetupDoneKey = QStringLiteral("shortcutsSetupDone");

class ProfileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(platform::LockState *lock READ lockState WRITE setLockState NOTIFY lockChanged)
    Q_PROPERTY(accounts::CurrentUser *auth READ auth WRITE setAuth NOTIFY authChanged)

    // Figures and rows.
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(int worked READ worked NOTIFY changed)
    Q_PROPERTY(int solved READ solved NOTIFY changed)
    Q_PROPERTY(QString solvedTitle READ solvedTitle NOTIFY changed)
    Q_PROPERTY(QString solvedDetail READ solvedDetail NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString accountKind READ accountKind NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)

    // Lock sections.
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY changed)
    Q_PROPERTY(bool strongLock READ strongLock NOTIFY changed)
    Q_PROPERTY(bool fullLock READ fullLock NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString allowSummary READ allowSummary NOTIFY changed)
    Q_PROPERTY(QString lockTitle READ lockTitle NOTIFY changed)
    Q_PROPERTY(QString lockStatus READ lockStatus NOTIFY changed)
    Q_PROPERTY(QString strongLockSubtitle READ strongLockSubtitle NOTIFY changed)
    Q_PROPERTY(Content strongContent READ strongContent NOTIFY changed)
    Q_PROPERTY(QString screenTimeWarning READ screenTimeWarning NOTIFY changed)
    Q_PROPERTY(QStringList fullLockBullets READ fullLockBullets NOTIFY changed)
    Q_PROPERTY(QString enableMessage READ enableMessage NOTIFY changed)
    Q_PROPERTY(QString disableMessage READ disableMessage NOTIFY changed)
    Q_PROPERTY(bool shortcutsSetupDone READ shortcutsSetupDone WRITE setShortcutsSetupDone NOTIFY changed)
    Q_PROPERTY(QString shortcutsLine READ shortcutsLine NOTIFY changed)
    Q_PROPERTY(QString shortcutsButton READ shortcutsButton NOTIFY changed)

public:
    enum Content {
        None = int(StrongContent::None),
        FullLock = int(StrongContent::FullLock),
        AwaitingAccess = int(StrongContent::AwaitingAccess),
        Shortcuts = int(StrongContent::Shortcuts),
    };
    Q_ENUM(Content)
    enum Alert { EnableAlert, CantDisableAlert, DisableAlert };
    Q_ENUM(Alert)

    explicit ProfileModel(QObject *parent = nullptr);

    problems::ProblemStore *store() const { return m_store; }
    void setStore(problems::ProblemStore *store);
    platform::LockState *lockState() const { return m_lockState; }
    void setLockState(platform::LockState *lock);
    accounts::CurrentUser *auth() const { return m_auth; }
    void setAuth(accounts::CurrentUser *auth);

    int streak() const { return m_now.streak; }
    int worked() const { return m_now.worked; }
    int solved() const { return m_now.solved; }
    QString solvedTitle() const { return ProfileTexts::solvedTitle(m_now.solved); }
    QString solvedDetail() const { return ProfileTexts::solvedDetail(m_now.worked); }
    QString email() const { return m_now.email; }
    QString accountKind() const { return m_now.accountKind; }
    QString version() const;

    bool isLocked() const { return m_now.facts.isLocked; }
    bool strongLock() const { return m_now.facts.strongLock; }
    bool fullLock() const { return m_now.facts.fullLock; }
    QString lastError() const { return m_now.lastError; }
    QString allowSummary() const { return m_now.allowSummary; }
    QString lockTitle() const { return ProfileTexts::lockTitle(m_now.facts.lockTime); }
    QString lockStatus() const { return m_now.lockStatus; }
    QString strongLockSubtitle() const { return ProfileTexts::strongLockSubtitle(m_now.facts); }
    Content strongContent() const { return Content(ProfileTexts::strongContent(m_now.facts)); }
    QString screenTimeWarning() const { return ProfileTexts::screenTimeWarning(m_now.facts.screenTime); }
    QStringList fullLockBullets() const { return ProfileTexts::fullLockBullets(m_now.facts.lockTime); }
    QString enableMessage() const { return ProfileTexts::enableMessage(m_now.facts.fullLockAvailable, m_now.facts.lockTime); }
    QString disableMessage() const { return ProfileTexts::disableMessage(m_now.facts.lockTime); }
    bool shortcutsSetupDone() const { return m_now.shortcutsSetupDone; }
    void setShortcutsSetupDone(bool done);
    QString shortcutsLine() const { return ProfileTexts::shortcutsLine(m_now.shortcutsSetupDone); }
    QString shortcutsButton() const { return ProfileTexts::shortcutsButton(m_now.shortcutsSetupDone); }

    // The alert a flip of the strong lock toggle asks for (the toggle itself never writes).
    Q_INVOKABLE Alert alertForToggle(bool wantOn) const;
    // "Allow" in "Enable strong lock?": turns the strong lock on; in Shortcuts mode with the
    // setup not yet confirmed, then asks for the setup sheet (shortcutsSetupNeeded).
    Q_INVOKABLE void allow();
    // "Allow access": asks for Screen Time access again; the card follows the manager.
    Q_INVOKABLE void allowAccess();
    // "Turn off strong lock": the manager refuses while locked; the warning haptic plays anyway.
    Q_INVOKABLE void turnOff();
    Q_INVOKABLE void logout();
    // Re-derives everything (the host calls it when the screen is shown again).
    Q_INVOKABLE void reevaluate();

signals:
    void storeChanged();
    void lockChanged();
    void authChanged();
    void changed();
    void shortcutsSetupNeeded();

private:
    QPointer<problems::ProblemStore> m_store;

    QPointer<platform::LockState> m_lockState;
    QPointer<lock::LockManager> m_lock;  // when the lock is the real manager
    QPointer<accounts::CurrentUser> m_auth;

    // Everything the screen shows, compared as a whole so `changed` fires on real changes.
    struct Snapshot {
        int streak = 0;
        int worked = 0;
        int solved = 0;
        QString email;
        QString accountKind;
        LockFacts facts;
        QString lockStatus;
        QString lastError;
        QString allowSummary;
        bool shortcutsSetupDone = false;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot m_now;
};

}  // namespace profile
