#pragma once
// Haptic feedback. The desktop has none, so the default engine does nothing. Exposed to QML as the singleton `Haptics` of Brimlow.Platform.
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QQmlEngine>
#include <memory>

namespace platform {

class HapticsEngine {
public:
    virtual ~HapticsEngine() = default;
    virtual void play(const QString &kind) = 0;  // "light", "rigid", "success", "warning"
};

class Haptics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Haptics *instance();
    static Haptics *create(QQmlEngine *, QJSEngine *);
    // The engine this service drives; null restores the default, which does nothing.
    static void setEngine(std::shared_ptr<HapticsEngine> engine);

    Q_INVOKABLE void light();    // selections
    Q_INVOKABLE void rigid();    // countdown seconds, reel steps
    Q_INVOKABLE void success();
    Q_INVOKABLE void warning();

private:
    explicit Haptics(QObject *parent = nullptr);
};

}  // namespace platform
