#pragma once
// The three Shortcuts intents as subcommands of the executable. They read only the lock rules
// and the app-group settings, never the lock manager, which may not even be running:
//   brimlow intent get-lock-status   prints LOCKED or FREE; exit 1 when LOCKED, 0 when FREE
//   brimlow intent lock-check        exit 0 when free; when locked prints the dialog, brings
//                                    the app to the front and exits 1
//   brimlow intent open-tacklewise   brings the app to the front (starting it when needed);
//                                    exit 0, or 1 when it could not be started
// The intents' titles ("Get Lock Status", "Lock check", "Open Tacklewise") are accepted too.
// Wrong usage exits 2.
//   brimlow --shield-state           prints the Screen Time state kept in the app group
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lock::LockIntents {

inline const QString lockedDialog = QStringLiteral("Your apps are locked. Work your problem first.");

enum ExitStatus { Free = 0, Locked = 1, Failure = 1, Usage = 2 };

// The strong lock is on and the lock rule says locked.
bool strongLockActive(const QDateTime &now);
// "LOCKED" or "FREE".
QString lockStatus(const QDateTime &now);

// args: the intent's name and nothing else.
int intentCommand(const QStringList &args);
int shieldStateCommand();

// Entry points for the executable's command table: argv[1] is the command's own name.
int runIntentCommand(int argc, char **argv);
int runShieldStateCommand(int argc, char **argv);

}  // namespace lock::LockIntents
