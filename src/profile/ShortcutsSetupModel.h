#pragma once
// The Shortcuts setup guide's state: whether the desktop can open "shortcuts://" (checked
// when the guide is shown and every time the app comes back to the front), the numbered
// steps, and the two addresses it opens.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace profile {

namespace ShortcutsSetup {
// With the one-step "Lock check" intent, four steps; the older six-step form builds the
// same automation from "Get Lock Status", If and Open App.
QStringList steps(bool lockCheckIntent);
QString hint(bool lockCheckIntent);  // empty: none
}  // namespace ShortcutsSetup

class ShortcutsSetupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasShortcuts READ hasShortcuts NOTIFY hasShortcutsChanged)
    // Whether the "Lock check" intent can be offered; the app always has it.
    Q_PROPERTY(bool lockCheckIntent READ lockCheckIntent WRITE setLockCheckIntent NOTIFY stepsChanged)
    Q_PROPERTY(QStringList steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stepsChanged)
public:
    explicit ShortcutsSetupModel(QObject *parent = nullptr);

    bool hasShortcuts() const { return m_hasShortcuts; }
    bool lockCheckIntent() const { return m_lockCheckIntent; }
    void setLockCheckIntent(bool on);
    QStringList steps() const { return ShortcutsSetup::steps(m_lockCheckIntent); }
    QString hint() const { return ShortcutsSetup::hint(m_lockCheckIntent); }

    // hasShortcuts = whether "shortcuts://" can be opened here (answered a moment later).
    Q_INVOKABLE void check();
    Q_INVOKABLE void openShortcuts();
    // The store page of the Shortcuts app (a setting); nothing happens when it is not a web
    // address.
    Q_INVOKABLE void getShortcuts();

signals:
    void hasShortcutsChanged();
    void stepsChanged();

private:
    bool m_hasShortcuts = true;  // the warning shows only after a check found none
    bool m_lockCheckIntent = true;
    int m_checks = 0;
};

}  // namespace profile
