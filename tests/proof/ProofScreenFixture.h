#pragma once
// Shows one screen of Brimlow.Proof in a phone-sized window and fails the test on any QML
// warning; with it, the lock state the tests set.
#include "support/FakeLockState.h"
#include "support/QmlTestHost.h"

#include <QObject>
#include <QQmlComponent>
#include <QtTest>

struct ProofScreen : QmlTestHost {
    ProofScreen() : QmlTestHost(QStringLiteral("qrc:/Brimlow/Proof/")) {}
    // The multimedia back end announces itself on stderr; that is not a screen's fault.
    void setUpProcess(QObject *parent) {
        QmlTestHost::setUpProcess(parent, {QStringLiteral("pa_context_connect")});
    }
};
