#pragma once
// Shows one screen of Brimlow.Problems in a phone-sized window and fails the test on any QML
// warning it printed.
#include "support/QmlTestHost.h"

#include <QQmlComponent>
#include <QtTest>

struct QmlHost : QmlTestHost {
    QmlHost() : QmlTestHost(QStringLiteral("qrc:/Brimlow/Problems/")) {}

    // The item on show with this name, waiting for it; its absence ends the run, so later
    // steps never touch a null item.
    QQuickItem *need(const char *name) const {
        QQuickItem *item = waitFor(QLatin1String(name));
        if (!item)
            qFatal("no item named %s on show", name);
        return item;
    }
};
