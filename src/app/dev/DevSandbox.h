#pragma once
// A throw-away home for the developer modes (self-test, screenshots): HOME and the XDG
// folders point into a temporary folder and the keychain is kept in memory, so these modes
// never read or change the user's data, settings or keyring. Create it before the
// application object and before anything asks for a path.
#include <QTemporaryDir>

namespace app {

class DevSandbox {
public:
    DevSandbox();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace app
