#pragma once
// The in-memory keychain whose next reads fail (a keyring busy or broken for a moment), and
// then answer as usual.
#include "support/InMemoryKeychain.h"

namespace platform {

class FailingReadsKeychain : public InMemoryKeychain {
public:
    int failingReads = 0;  // reads still to fail
    void start(const Request &request, Done done) override {
        if (request.op == Op::Read && failingReads > 0) {
            --failingReads;
            done(Result{});
            return;
        }
        InMemoryKeychain::start(request, std::move(done));
    }
};

}  // namespace platform
