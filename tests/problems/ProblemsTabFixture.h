#pragma once
// Shared by the problems tab and hero card tests: a private home (store files, settings and
// the app group), US English texts and a recording haptics engine.
#include "StoreFixture.h"
#include "lockrules/AppGroup.h"
#include "lockrules/LockSettings.h"
#include "platform/desktop/Haptics.h"
#include "platform/settings/Config.h"
#include "support/PlatformRecorders.h"
#include "problems/ProblemStore.h"

#include <QTemporaryDir>
#include <memory>

struct TabWorld {
    StoreFixture fx;
    std::shared_ptr<platform::RecordingHaptics> haptics;

    // Before the application object: the system locale is read from the environment. The home
    // is the run's own; each test starts with it emptied.
    static void setUpProcess() {
        qputenv("LC_ALL", "en_US.UTF-8");
        StoreFixture::setUpProcess();
        static QTemporaryDir home;
        const QString root = home.path();
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    }

    void setUp() {
        // Writes still waiting are saved before their folders go, else they would come back.
        platform::SettingsStore::flushAll();
        QDir(lockrules::AppGroup::folder()).removeRecursively();
        fx.setUp();
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    void tearDown() {
        platform::Haptics::setEngine(nullptr);
        fx.tearDown();
    }

    // A local time on the test's fixed day, 2026-01-14 (a Wednesday).
    static QDateTime at(int dayOffset, int hour, int minute = 0) {
        return QDateTime(QDate(2026, 1, 14).addDays(dayOffset), QTime(hour, minute), Qt::LocalTime);
    }

    static problems::ProblemSection addSection(problems::ProblemStore &store, const QString &name, int open, int solved = 0) {
        const problems::ProblemSection s = store.addSection(name);
        QStringList lines;
        for (int i = 0; i < open + solved; ++i)
            lines << name + QStringLiteral(" problem ") + QString::number(i + 1);
        store.addProblems(lines.join(QLatin1Char('\n')), s.id);
        const QList<problems::Problem> added = store.data().sections.last().problems;
        for (int i = 0; i < solved; ++i)
            store.setSolved(true, added[open + i].id, s.id);
        return store.data().sections.last();
    }
};
