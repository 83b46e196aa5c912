#pragma once
// The in-memory keychain for tests: it answers at once, or, while `locked`, holds every request
// until unlock(), as a keyring does while its password prompt waits for the user. Can be told
// to fail; a failed write keeps what was there.
#include "platform/MemoryKeychain.h"

#include <QList>
#include <utility>

namespace platform {

class InMemoryKeychain : public MemoryKeychain {
public:
    void start(const Request &request, Done done) override {
        if (locked)
            m_held.append({request, std::move(done)});
        else
            done(run(request));
    }

    // The user unlocked: the held requests are carried out in order.
    void unlock() {
        locked = false;
        const auto held = std::exchange(m_held, {});
        for (const auto &[request, done] : held)
            done(run(request));
    }

    bool failWrites = false;
    bool failReads = false;
    bool locked = false;

private:
    QList<std::pair<Request, Done>> m_held;

    Result run(const Request &request) {
        if (request.op == Op::Read ? failReads : failWrites)
            return {};
        return carryOut(request);
    }
};

}  // namespace platform
