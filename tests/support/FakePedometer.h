#pragma once
// A pedometer for tests.
#include "platform/desktop/Pedometer.h"

#include <vector>

namespace platform {

// Records the requests; a test delivers results through the handlers it kept.
class FakePedometer : public Pedometer {
public:
    struct Request {
        QDateTime from;
        Handler handler;
    };
    bool available = true;
    Authorization authorization = Authorization::authorized;
    std::vector<Request> queries;
    std::vector<Request> live;

    bool isStepCountingAvailable() const override { return available; }
    Authorization authorizationStatus() const override { return authorization; }
    void query(const QDateTime &from, Handler handler) override { queries.push_back({from, std::move(handler)}); }
    void startUpdates(const QDateTime &from, Handler handler) override { live.push_back({from, std::move(handler)}); }
};

}  // namespace platform
