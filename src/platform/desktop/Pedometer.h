#pragma once
// Step counting. A desktop has no pedometer: the default one says so and is never asked for
// data. Tests hand a fake to the step counter.
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Pedometer {
public:
    enum class Authorization { notDetermined, restricted, denied, authorized };
    // May be called on any thread; the count is absent when no data came.
    using Handler = std::function<void(std::optional<qint64> steps, bool failed)>;

    virtual ~Pedometer() = default;
    virtual bool isStepCountingAvailable() const = 0;
    virtual Authorization authorizationStatus() const = 0;
    // Steps from `from` to now, once.
    virtual void query(const QDateTime &from, Handler handler) = 0;
    // Running totals counted from `from`, until the pedometer is destroyed.
    virtual void startUpdates(const QDateTime &from, Handler handler) = 0;

    // The machine's pedometer.
    static std::unique_ptr<Pedometer> create();
};

// What a machine without motion hardware has.
class NoPedometer : public Pedometer {
public:
    bool isStepCountingAvailable() const override { return false; }
    Authorization authorizationStatus() const override { return Authorization::notDetermined; }
    void query(const QDateTime &, Handler) override {}
    void startUpdates(const QDateTime &, Handler) override {}
};

}  // namespace platform
