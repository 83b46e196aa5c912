#pragma once
// A keychain kept in memory for the life of the process, for the development tools' sandbox
// and the tests (whose fake adds a locked keyring and failures to it). It answers every
// request at once; a write of null bytes keeps an empty item.
#include "platform/secrets/Keychain.h"

#include <QHash>

namespace platform {

class MemoryKeychain : public KeychainBackend {
public:
    void start(const Request &request, Done done) override { done(carryOut(request)); }
    bool answersAtOnce() const override { return true; }

    QHash<QString, QByteArray> items;

protected:
    Result carryOut(const Request &request) {
        switch (request.op) {
        case Op::Read: {
            const auto it = items.constFind(request.account);
            return {true, it == items.constEnd() ? std::nullopt : std::optional<QByteArray>(it.value())};
        }
        case Op::Write:
            items.insert(request.account, request.data.isNull() ? QByteArray("") : request.data);
            return {true, std::nullopt};
        case Op::Remove:
            items.remove(request.account);
            return {true, std::nullopt};
        }
        return {};
    }
};

}  // namespace platform
