#include "app/DevScreens.h"

#include "accounts/AuthService.h"
#include "lock/LockManager.h"

namespace app {

namespace {
QVariantMap appObjects(const DevScreenContext &c) {
    return {{QStringLiteral("auth"), QVariant::fromValue(c.objects.auth)},
            {QStringLiteral("lock"), QVariant::fromValue(c.objects.lock)}};
}
QVariantMap none(const DevScreenContext &) { return {}; }
}  // namespace

// One line per screen. A file whose root is a Window is shot as it is; any other item is
// placed in a window of the requested size.
const std::vector<DevScreen> &devScreens() {
    static const std::vector<DevScreen> screens = {
        {"root", "qrc:/Brimlow/App/Main.qml", appObjects},  // the window as the app starts
        {"gallery", "qrc:/Brimlow/App/dev/Gallery.qml", none},
    };
    return screens;
}

const DevScreen *findDevScreen(const QString &name) {
    for (const DevScreen &s : devScreens())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

}  // namespace app
