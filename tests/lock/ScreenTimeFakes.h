#pragma once
// Screen Time services in memory, for tests of the lock manager and the screens over it:
// each records what it was asked and can be told to fail.
#include "lock/ScreenTime.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace locktest {

class FakeAuthorization : public lock::AuthorizationCenter {
public:
    lock::AuthorizationStatus current = lock::AuthorizationStatus::NotDetermined;
    std::optional<lock::AuthorizationError> failure;  // the answer to the next request
    int requests = 0;
    lock::AuthorizationStatus status() const override { return current; }
    QCoro::Task<std::optional<lock::AuthorizationError>> requestAuthorization() override {
        ++requests;
        if (!failure)
            current = lock::AuthorizationStatus::Approved;
        co_return failure;
    }
};

class FakeStore : public lock::ManagedSettingsStore {
public:
    lock::ShieldSettings settings;
    int applies = 0, clears = 0;
    void apply(const lock::ShieldSettings &s) override { ++applies; settings = s; }
    void clearAllSettings() override { ++clears; settings = {}; }
    lock::ShieldSettings current() const override { return settings; }
};

class FakeActivity : public lock::DeviceActivityCenter {
public:
    std::optional<QString> failure;
    QMap<QString, lock::DeviceActivitySchedule> all;
    int starts = 0;
    std::optional<QString> startMonitoring(const QString &name, const lock::DeviceActivitySchedule &s) override {
        ++starts;
        if (failure)
            return failure;
        all.insert(name, s);
        return std::nullopt;
    }
    void stopMonitoring(const QStringList &names) override {
        for (const QString &n : names)
            all.remove(n);
    }
    QMap<QString, lock::DeviceActivitySchedule> activities() const override { return all; }
};

}  // namespace locktest
