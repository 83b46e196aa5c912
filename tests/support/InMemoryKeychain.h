#pragma once
// An in-memory keychain for tests and the app's developer modes. It answers at once, or, while
// `locked`, holds every request until unlock(), as a keyring does while its password prompt
// waits for the user. Can be told to fail; a failed write keeps what was there.
#include "platform/Keychain.h"

#include <QHash>
#include <QList>
#include <utility>

namespace platform {

class InMemoryKeychain : public KeychainBackend {
public:
    void start(const Request &request, Done done) override {
        if (locked)
            m_held.append({request, std::move(done)});
        else
            done(run(request));
    }
    bool answersAtOnce() const override { return true; }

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
    QHash<QString, QByteArray> items;

private:
    QList<std::pair<Request, Done>> m_held;

    Result run(const Request &request) {
        switch (request.op) {
        case Op::Read: {
            if (failReads)
                return {};
            const auto it = items.constFind(request.account);
            return {true, it == items.constEnd() ? std::nullopt : std::optional<QByteArray>(it.value())};
        }
        case Op::Write:
            if (failWrites)
                return {};
            items.insert(request.account, request.data.isNull() ? QByteArray("") : request.data);
            return {true, std::nullopt};
        case Op::Remove:
            if (failWrites)
                return {};
            items.remove(request.account);
            return {true, std::nullopt};
        }
        return {};
    }
};

}  // namespace platform
