#pragma once
// Shows one screen of Brimlow.Proof in a phone-sized window and fails the test on any QML
// warning; and a stand-in for the app's lock manager.
#include "support/QmlTestHost.h"

#include <QObject>
#include <QQmlComponent>
#include <QtTest>

class FakeLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
public:
    bool locked = false;
    int refreshes = 0;
    bool isLocked() const { return locked; }
    void setLocked(bool l) { locked = l; emit isLockedChanged(); }
    Q_INVOKABLE void refresh() { ++refreshes; }
signals:
    void isLockedChanged();
};

struct ProofScreen : QmlTestHost {
    ProofScreen() : QmlTestHost(QStringLiteral("qrc:/Brimlow/Proof/")) {}
    // The multimedia back end announces itself on stderr; that is not a screen's fault.
    void setUpProcess(QObject *parent) {
        QmlTestHost::setUpProcess(parent, {QStringLiteral("pa_context_connect")});
    }
};
