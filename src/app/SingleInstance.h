#pragma once
// One running app per user and data folder. Two apps on one folder would each save the
// stores from their own memory and lose each other's changes, so the app holds a lock file in
// the data folder for its whole life, and a second start hands over to the running one (asks
// it to come to the front) and exits before it reads or writes anything. A lock left by an
// app that is gone (killed, crashed) is taken over.
#include <QLockFile>
#include <QString>

namespace app {

class SingleInstance {
public:
    // The lock file in `dataFolder` (which must exist).
    explicit SingleInstance(const QString &dataFolder);

    // True when this process is now the folder's only app; it stays so while this object
    // lives.
    bool claim();

    // After claim() failed: asks the running app to come to the front and says on stderr what
    // happened; the process's exit status (0 when the running app answered).
    int handOver() const;

private:
    QLockFile m_lock;
};

}  // namespace app
