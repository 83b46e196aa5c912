/*
 * Gives each store test an empty data folder, fresh fakes and a frozen clock, installed
 * process-wide so that the code under test reaches them by itself. setUpProcess must run once
 * before the first setUp: it turns on the test paths, and without them setUp and tearDown would
 * delete the real application data folder. setUp and tearDown then bracket each test, and the
 * helpers look at files and keychain items or move the clock in between.
 */
#pragma once
// A clean world for store tests: private Application Support under QStandardPaths' test
// mode, an in-memory keychain, a recording notification centre, a fixed clock and zone, and
// nothing yet told to the user.
#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "support/InMemoryKeychain.h"
#include "platform/desktop/Notifications.h"
#include "support/PlatformRecorders.h"
#include "platform/data/UserFolder.h"
#include "support/StoreProblemsReset.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

struct StoreFixture {
    std::shared_ptr<platform::InMemoryKeychain> keychain;
    std::shared_ptr<platform::RecordingNotificationCenter> notifications;

    static void setUpProcess() {
        // The zone has to be in place before local times are worked out, since setUp builds its
        // 10:00 in local time.
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
    }

    void setUp() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        keychain = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(keychain);
        notifications = std::make_shared<platform::RecordingNotificationCenter>();
        platform::NotificationCenter::setCurrent(notifications);
        // A Wednesday. Time stands still here until setNow is called again.
        setNow(QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime));
        testsupport::forgetStoreProblems();
    }

    void tearDown() {
        platform::Keychain::setBackend(nullptr);
        platform::NotificationCenter::setCurrent(nullptr);
        platform::Clock::setSource({});
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    static void setNow(const QDateTime &at) { platform::Clock::freezeAt(at); }

    static QString userDir(const QString &folderName) {
        return platform::applicationSupportDir() + QStringLiteral("/users/") + folderName;
    }

    static QByteArray read(const QString &path) {
        QFile f(path);
        // A missing file and an empty one both read as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed open leaves only this function; the calling test runs on with the failure
        // recorded.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The document a keychain copy holds (without the owner it carries).
    std::optional<QByteArray> mirror(const QString &account) const {
        // No item gives nullopt, so a test can tell it from a stored copy with an empty body.
        return keychain->items.contains(account)
                   ? std::optional<QByteArray>(platform::KeychainCopy::copyBody(keychain->items.value(account)))
                   : std::nullopt;
    }
};
