#pragma once
// Named screens for `brimlow-dev --screenshot <name> <out.png>`: each is a QML file plus the
// initial properties (sample data) it is created with.
#include "app/AppStartup.h"

#include <QVariantMap>
#include <functional>
#include <vector>

namespace app {

struct DevScreenContext {
    AppObjects objects;
    QObject *owner = nullptr;  // parent for sample objects; lives until the shot is saved
};

struct DevScreen {
    const char *name;
    const char *url;
    std::function<QVariantMap(const DevScreenContext &)> properties;
};

const std::vector<DevScreen> &devScreens();
const DevScreen *findDevScreen(const QString &name);

}  // namespace app
