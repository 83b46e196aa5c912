#pragma once
// Named screens for `brimlow-dev --screenshot <name> <out.png>`: each is a QML file, the
// initial properties (sample data) it is created with, and for some a step that then plays
// the created screen into the state the shot shows.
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
    std::function<void(QObject *root)> prepare = {};  // run once the screen is created
    // A screen that animates into its state longer than the delay: the shot waits until true.
    std::function<bool(QObject *root)> settled = {};
};

const std::vector<DevScreen> &devScreens();
const DevScreen *findDevScreen(const QString &name);

}  // namespace app
