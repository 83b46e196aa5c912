#pragma once
// What the shell tests share: a private data folder (QStandardPaths test mode), an in-memory
// keychain, a fixed afternoon, a lock state the test sets (FakeLockState), and helpers that
// put the user's document and today's message into a given state.
#include "goals/DailyMessages.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "support/FakeLockState.h"
#include "support/InMemoryKeychain.h"
#include "platform/data/UserFolder.h"
#include "platform/settings/Settings.h"
#include "problems/ProblemStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

struct ShellFixture {
    static void setUpProcess() {
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
    }

    void setUp() {
        clearData();
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        // An afternoon after 17:00: the lock itself is the fake's to decide.
        platform::Clock::freezeAt(QDateTime(QDate(2026, 3, 10), QTime(17, 30), Qt::LocalTime));
    }

    void tearDown() {
        platform::Keychain::setBackend(nullptr);
        platform::Clock::setSource({});
        clearData();
    }

    // Writes still waiting are saved before the folder goes, else they would come back.
    static void clearData() {
        platform::SettingsStore::flushAll();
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
