#pragma once
// What the shell tests share: a private data folder (QStandardPaths test mode), an in-memory
// keychain, a fixed afternoon, a lock whose state the test sets, and helpers that put the
// user's document and today's message into a given state.
#include "goals/DailyMessages.h"
#include "lockrules/AppGroup.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "platform/Settings.h"
#include "platform/UserFolder.h"
#include "problems/ProblemStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

// Stands in for the lock manager: what the shell routes on (isLocked and its change signal,
// refresh) and what its tabs read. `refresh()` publishes `lockedAtNextRefresh`, like the real
// manager picking up a lock that began while the app was away.
class FakeLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool strongLock READ no CONSTANT)
    Q_PROPERTY(bool adminBypass READ no CONSTANT)
    Q_PROPERTY(QString lockTimeText READ lockTimeText CONSTANT)
public:
    bool no() const { return false; }
    QString lockTimeText() const { return QStringLiteral("17:00"); }
    bool isLocked() const { return m_locked; }
    void setLocked(bool v) {
        lockedAtNextRefresh = v;
        if (v == m_locked)
            return;
        m_locked = v;
        emit isLockedChanged();
    }
    Q_INVOKABLE void refresh() {
        ++refreshes;
        setLocked(lockedAtNextRefresh);
        emit refreshed();
    }
    bool lockedAtNextRefresh = false;
    int refreshes = 0;
signals:
    void isLockedChanged();
    void refreshed();
private:
    bool m_locked = false;
};

// What the profile placeholder reads of the sign-in service.
class FakeAuth : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap user READ user NOTIFY userChanged)
public:
    QVariantMap user() const { return m_user; }
    Q_INVOKABLE void logout() { ++logouts; }
    QVariantMap m_user;
    int logouts = 0;
signals:
    void userChanged();
};

struct ShellFixture {
    static void setUpProcess() {
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
    }

    void setUp() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        // Drops the cached settings stores, the app group's handle on them included.
        lockrules::AppGroup::resetForTesting();
        platform::Keychain::setBackendForTesting(std::make_shared<platform::InMemoryKeychain>());
        // An afternoon after 17:00: the lock itself is the fake's to decide.
        platform::Clock::setFixedForTesting(QDateTime(QDate(2026, 3, 10), QTime(17, 30), Qt::LocalTime));
    }

    void tearDown() {
        platform::Keychain::setBackendForTesting(nullptr);
        platform::Clock::setForTesting({});
        lockrules::AppGroup::resetForTesting();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    static void setMessageDue(bool due) {
        if (due)
            platform::SettingsStore::standard().remove(QLatin1String(goals::DailyMessages::lastShownKey));
        else
            goals::DailyMessages::markShown();
    }

    // Gives the store a section with one open problem and picks it as today's.
    static void pickSomething(problems::ProblemStore &store) {
        const problems::ProblemSection made = store.addSection(QStringLiteral("School"));
        store.addProblems(QStringLiteral("I'm behind in math"), made.id);
        const problems::ProblemSection &section = store.data().sections.constLast();
        store.pick(section.problems.constFirst(), section);
    }
};
