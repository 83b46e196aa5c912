/*
 * Turns a command line into one answer on standard output and an exit status. The run functions
 * set up an application object first, because the settings and folders follow its names; the
 * command functions then do the work and expect that object to exist. The lock answers all go
 * through strongLockActive(), which reads the stored flag and the lock rule afresh on each call,
 * so nothing is kept between commands. Errors and usage go to standard error, so a script reading
 * the output sees only answers.
 */
#include "lock/LockIntents.h"
#include "platform/data/JsonWriter.h"

#include "lock/AppInstance.h"
#include "lock/ScreenTime.h"
#include "lock/ShieldController.h"
#include "lockrules/AppGroup.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <memory>

namespace lock::LockIntents {
namespace {

void out(const QString &text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once because a piped stdout is buffered: the locked dialog text has to reach its
    // reader before lock-check goes on to raise or start the app.
    std::fflush(stdout);
}

void err(const QString &text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// Lets an intent's title match its subcommand: " Get Lock Status " becomes "get-lock-status". Each
// inner space turns into its own hyphen, so a doubled space matches no command.
QString normalName(const QString &name) {
    return name.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

void usage() {
    err(QStringLiteral("usage: brimlow intent get-lock-status | lock-check | open-tacklewise"));
}

// Runs `body` inside a core application named like the app (settings and configuration
// folders follow the names), making one when the caller has none.
template <typename Body>
int withApplication(int argc, char **argv, Body body) {
    // Declared outside the condition so that an application made here lives until body() has
    // returned.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    return body();
}

QString authorizationText(AuthorizationStatus s) {
    switch (s) {
    case AuthorizationStatus::Approved:
        return QStringLiteral("approved");
    case AuthorizationStatus::Denied:
        return QStringLiteral("denied");
    default:
        return QStringLiteral("notDetermined");
    }
}

}  // namespace

bool strongLockActive(const QDateTime &now) {
    return lockrules::LockSettings::flag(lockrules::LockSettings::strongKey) && lockrules::LockLogic::isLocked(now);
}

QString lockStatus(const QDateTime &now) {
    // With the strong lock off this is FREE even while the lock rule says locked.
    return strongLockActive(now) ? QStringLiteral("LOCKED") : QStringLiteral("FREE");
}

int intentCommand(const QStringList &args) {
    if (args.size() != 1) {
        usage();
        return Usage;
    }
    const QString name = normalName(args.first());
    if (name == QLatin1String("get-lock-status")) {
        // Asked once, so the printed word and the exit status can't disagree if the lock begins
        // between two readings.
        const QString status = lockStatus(platform::Clock::now());
        out(status);
        return status == QLatin1String("LOCKED") ? Locked : Free;
    }
    if (name == QLatin1String("lock-check")) {
        if (!strongLockActive(platform::Clock::now()))
            return Free;
        out(lockedDialog);
        // Continue in the app: its own start-up shows the lock flow.
        if (!AppInstance::raiseOrStart())
            err(QStringLiteral("Steadfell could not be opened."));
        // The status stays Locked even when the app could not be opened: the caller asked about
        // the lock.
        return Locked;
    }
    if (name == QLatin1String("open-tacklewise")) {
        if (AppInstance::raiseOrStart())
            return Free;
        err(QStringLiteral("Steadfell could not be opened."));
        return Failure;
    }
    usage();
    return Usage;
}

int shieldStateCommand() {
    namespace S = lockrules::LockSettings;
    // One reading of the clock serves both "now" and "locked", so the printed time is the one the
    // rule was judged by.
    const QDateTime now = platform::Clock::now();
    QJsonObject o;
    o.insert(QStringLiteral("appGroupFolder"), lockrules::AppGroup::folder());
    o.insert(QStringLiteral("now"), now.toString(Qt::ISODate));
    o.insert(QStringLiteral("locked"), lockrules::LockLogic::isLocked(now));
    o.insert(QStringLiteral("strongLock"), S::flag(S::strongKey));
    DialogAuthorizationCenter authorization(ScreenTimePaths::authorizationFile());
    o.insert(QStringLiteral("screenTime"), authorizationText(authorization.status()));
    FileManagedSettingsStore store(ShieldController::storeName, ScreenTimePaths::managedSettingsFolder());
    o.insert(QStringLiteral("managedSettings"), store.current().toJson(ShieldController::storeName));
    QJsonObject schedules;
    const FileDeviceActivityCenter activity(ScreenTimePaths::deviceActivityFile());
    const auto all = activity.activities();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QJsonObject a;
        // Both parts are padded to two digits: hour 7, minute 5 gives "07:05".
        a.insert(QStringLiteral("start"), QStringLiteral("%1:%2").arg(it->startHour, 2, 10, QLatin1Char('0')).arg(it->startMinute, 2, 10, QLatin1Char('0')));
        a.insert(QStringLiteral("end"), QStringLiteral("%1:%2").arg(it->endHour, 2, 10, QLatin1Char('0')).arg(it->endMinute, 2, 10, QLatin1Char('0')));
        a.insert(QStringLiteral("repeats"), it->repeats);
        schedules.insert(it.key(), a);
    }
    o.insert(QStringLiteral("deviceActivity"), schedules);
    out(QString::fromUtf8(platform::JsonWriter::write(o)).trimmed());
    return 0;
}

int runIntentCommand(int argc, char **argv) {
    return withApplication(argc, argv, [argc, argv] {
        // The arguments start at argv[2], after the program and the command's own name. A title
        // must arrive as one quoted argument; three separate words make three entries and end in
        // the usage text.
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        return intentCommand(args);
    });
}

int runShieldStateCommand(int argc, char **argv) {
    return withApplication(argc, argv, [argc] {
        if (argc > 2) {
            // The cast gives both returns the type int, which the lambda's deduced return type
            // requires.
            err(QStringLiteral("usage: brimlow --shield-state"));
            return int(Usage);
        }
        return shieldStateCommand();
    });
}

}  // namespace lock::LockIntents
