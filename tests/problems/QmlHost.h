#pragma once
// Shows one screen of Brimlow.Problems in a phone-sized window and fails the test on any QML
// warning it printed.
#include "support/QmlTestHost.h"

#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Brimlow_KitPlugin)
Q_IMPORT_QML_PLUGIN(Brimlow_ProblemsPlugin)

struct QmlHost : QmlTestHost {
    QmlHost() : QmlTestHost(QStringLiteral("qrc:/Brimlow/Problems/")) {}
};
