#pragma once
// The in-memory keychain for tests: it answers at once (or, with `answerAfterMs`, that long
// after each request, from the event loop, as a slow keyring would), or, while `locked`, holds
// every request until unlock(), as a keyring does while its password prompt waits for the user;
// dismiss() is the user closing that prompt. Can be told to fail (a failed write keeps what was
// there), or to be no keyring at all (`noService`: no Secret Service answers).
#include "platform/secrets/MemoryKeychain.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <memory>
#include <utility>

namespace platform {

class InMemoryKeychain : public MemoryKeychain {
public:
    void start(const Request &request, Done done) override {
        ++m_started;
        if (locked)
            m_held.append({request, std::move(done)});
        else if (answerAfterMs > 0)
            QTimer::singleShot(answerAfterMs, QCoreApplication::instance(),
                               [this, alive = std::weak_ptr<bool>(m_alive), request, done = std::move(done)] {
                                   if (alive.lock())
                                       done(run(request));
                               });
        else
            done(run(request));
    }
    bool answersAtOnce() const override { return answerAfterMs <= 0; }
    void watchUnlock(std::function<void()> unlocked) override { m_onUnlock = std::move(unlocked); }
    // A held request is one whose unlock prompt is open.
    void askLocked(std::function<void(bool)> answer) override { answer(locked); }

    // The user unlocked: the held requests are carried out in order.
    void unlock() {
        locked = false;
        if (auto onUnlock = std::exchange(m_onUnlock, {}))
            onUnlock();
        const auto held = std::exchange(m_held, {});
        for (const auto &[request, done] : held)
            done(run(request));
    }

    // The user dismissed the unlock prompt: the held requests come back not done; the keyring
    // stays locked.
    void dismiss() {
        const auto held = std::exchange(m_held, {});
        for (const auto &[request, done] : held)
            done(Result{false, std::nullopt, true});
    }
    // Requests given to the keyring so far (a dismissed prompt raises a new one with each).
    int started() const { return m_started; }

    bool failWrites = false;
    bool failReads = false;
    bool noService = false;
    bool locked = false;
    int answerAfterMs = 0;

private:
    QList<std::pair<Request, Done>> m_held;
    std::function<void()> m_onUnlock;
    int m_started = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for answers still to come

    Result run(const Request &request) {
        if (noService) {
            Result none;
            none.noService = true;
            return none;
        }
        if (request.op == Op::Read ? failReads : failWrites)
            return {};
        return carryOut(request);
    }
};

}  // namespace platform
