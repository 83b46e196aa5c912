#include "app/AppMain.h"

#include "accounts/AuthService.h"
#include "lock/LockManager.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimlow_PlatformPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_AccountsPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_LockPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_AppPlugin)

namespace app {

int run(int argc, char **argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);

    // App-wide objects, in this order: sign-in first (it restores the session), then lock.
    auto *auth = new accounts::AuthService(&app);
    auto *lock = new lock::LockManager(&app);

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("auth"), QVariant::fromValue(auth)},
                                 {QStringLiteral("lock"), QVariant::fromValue(lock)}});
    engine.load(QUrl(QStringLiteral("qrc:/Brimlow/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}

}  // namespace app
