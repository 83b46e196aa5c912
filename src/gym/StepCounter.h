#pragma once
// Today's steps from the pedometer, for the home gym's Today card. Counting starts with the
// first start() and runs, from that day's midnight, for as long as the counter lives.
#include "platform/desktop/Pedometer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace gym {

class StepCounter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool denied READ denied NOTIFY deniedChanged)

public:
    explicit StepCounter(QObject *parent = nullptr);  // over the machine's pedometer
    explicit StepCounter(std::unique_ptr<platform::Pedometer> pedometer, QObject *parent = nullptr);
    ~StepCounter() override;

    int steps() const { return m_steps; }
    bool available() const { return m_available; }
    bool denied() const { return m_denied; }

    // Starts the one-off query and the live updates once; later calls do nothing.
    Q_INVOKABLE void start();

signals:
    void stepsChanged();
    void deniedChanged();

private:
    void handle(std::optional<qint64> count, bool failed);
    platform::Pedometer::Handler handler();

    std::unique_ptr<platform::Pedometer> m_pedometer;
    int m_steps = 0;
    bool m_available = false;
    bool m_denied = false;
    bool m_running = false;
};

}  // namespace gym
