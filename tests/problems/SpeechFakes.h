/*
 * Lets a test drive permissions, audio and recognition by hand and read back what was done.
 * SpeechWorld hands out a platform built from its fakes; permission and availability questions go
 * through HeldAnswer, which can park the asking coroutine until the test releases it. Microphones,
 * requests and tasks are thin objects over shared records, so a test can inspect them after their
 * owner has dropped them. Audio collects in a request's record, and report() sends results back
 * through the callback startTask stored there. The permission and session fakes write to one log
 * by raw pointer, so the world must outlive them.
 */
#pragma once
// Scripted stand-ins for dictation: permissions that answer at once or when told, an audio
// session and microphones that record what was done to them, and an engine whose tasks report
// what the test says. One SpeechWorld holds them all and the platform made of them.
#include "platform/speech/SpeechRecognizer.h"

#include <QPointer>
#include <QStringList>
#include <QtTest>
#include <coroutine>
#include <vector>

namespace speechfakes {

using namespace platform;

// An answer that is either given at once or held until release().
class HeldAnswer {
public:
    bool held = false;
    bool value = true;
    int asked = 0;

    // The count rises before any wait, so a held question already shows in asked. value is read
    // only after the wait, so a test can set it while the question is held and then release it.
    QCoro::Task<bool> ask() {
        ++asked;
        if (held) {
            Waiter w{this};
            co_await w;
        }
        co_return value;
    }
    void release() {
        held = false;
        // The list is emptied before anything resumes, because a resumed coroutine may run
        // straight on and ask again. With held set once more, that new handle lands in the fresh
        // list instead of the one being walked.
        auto waiting = std::exchange(m_waiting, {});
        for (auto h : waiting)
            h.resume();
    }

private:
    struct Waiter {
        HeldAnswer *owner;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> h) { owner->m_waiting.push_back(h); }
        void await_resume() const {}
    };
    std::vector<std::coroutine_handle<>> m_waiting;
};

class FakePermissions : public SpeechPermissions {
public:
    HeldAnswer speech, mic;
    QStringList *log = nullptr;
    QCoro::Task<bool> speechRecognition() override {
        // Logged before the wait, so the log keeps the order of asking, not of answering. log must
        // be set first; SpeechWorld does that.
        log->append(QStringLiteral("ask speech"));
        QCoro::Task<bool> t = speech.ask();
        co_return co_await t;
    }
    QCoro::Task<bool> microphone() override {
        log->append(QStringLiteral("ask mic"));
        QCoro::Task<bool> t = mic.ask();
        co_return co_await t;
    }
};

class FakeSession : public AudioSession {
public:
    QStringList *log = nullptr;
    QString categoryError, activateError;  // non-empty: that call fails
    // Successful activations not yet matched by a deactivate. It stops at zero, though extra
    // deactivations still reach the log.
    int active = 0;
    bool setRecordCategory(QString *error) override {
        log->append(QStringLiteral("category"));
        *error = categoryError;
        return categoryError.isEmpty();
    }
    bool activate(QString *error) override {
        log->append(QStringLiteral("activate"));
        *error = activateError;
        if (activateError.isEmpty())
            ++active;
        return activateError.isEmpty();
    }
    void deactivate() override {
        log->append(QStringLiteral("deactivate"));
        if (active > 0)
            --active;
    }
};

// What happened to every microphone made, kept after the microphone is gone.
struct MicRecord {
    bool alive = true;
    bool running = false;
    bool tapped = false;
    MicrophoneTap tap;
};

class FakeMicrophone : public Microphone {
public:
    FakeMicrophone(std::shared_ptr<MicRecord> r, int rate, QString startError)
        : m_r(std::move(r)), m_rate(rate), m_startError(std::move(startError)) {}
    // tap and tapped keep their last state here; busy() leaves the record out because alive is
    // false.
    ~FakeMicrophone() override { m_r->alive = false, m_r->running = false; }
    int sampleRate() const override { return m_rate; }
    void installTap(MicrophoneTap tap) override { m_r->tap = std::move(tap), m_r->tapped = true; }
    void removeTap() override { m_r->tap = nullptr, m_r->tapped = false; }
    bool start(QString *error) override {
        *error = m_startError;
        m_r->running = m_startError.isEmpty();
        return m_r->running;
    }
    void stop() override { m_r->running = false; }

private:
    std::shared_ptr<MicRecord> m_r;
    int m_rate;
    QString m_startError;
};

class FakeMicrophones : public MicrophoneFactory {
public:
    int sampleRate = 16000;
    QString startError;
    std::vector<std::shared_ptr<MicRecord>> made;
    std::unique_ptr<Microphone> make() override {
        made.push_back(std::make_shared<MicRecord>());
        // Rate and start error are copied now, so changing them on the factory affects only
        // microphones made later.
        return std::make_unique<FakeMicrophone>(made.back(), sampleRate, startError);
    }
    // Microphones that still hold a tap or capture.
    int busy() const {
        int n = 0;
        for (const auto &m : made)
            n += (m->alive && (m->running || m->tapped)) ? 1 : 0;
        return n;
    }
};

struct RequestRecord {
    QByteArray audio;
    bool ended = false;
    bool finished = false;  // its task was asked to finish
    QPointer<QObject> context;
    SpeechUpdate onUpdate;
};

class FakeRequest : public SpeechRequest {
public:
    explicit FakeRequest(std::shared_ptr<RequestRecord> r) : r(std::move(r)) {}
    void append(const QByteArray &samples) override { r->audio += samples; }
    void endAudio() override { r->ended = true; }
    std::shared_ptr<RequestRecord> r;
};

class FakeTask : public SpeechTask {
public:
    explicit FakeTask(std::shared_ptr<RequestRecord> r) : r(std::move(r)) {}
    void finish() override { r->finished = true; }
    std::shared_ptr<RequestRecord> r;
};

class FakeEngine : public SpeechEngine {
public:
    HeldAnswer available;
    std::vector<std::shared_ptr<RequestRecord>> requests;
    int tasks = 0;

    QCoro::Task<bool> isAvailable() override {
        QCoro::Task<bool> t = available.ask();
        co_return co_await t;
    }
    std::shared_ptr<SpeechRequest> makeRequest() override {
        requests.push_back(std::make_shared<RequestRecord>());
        return std::make_shared<FakeRequest>(requests.back());
    }
    std::shared_ptr<SpeechTask> startTask(const std::shared_ptr<SpeechRequest> &request, QObject *context,
                                          SpeechUpdate onUpdate) override {
        ++tasks;
        // The cast is unchecked, so only a request from makeRequest() may come in. The callback
        // goes to that request's own record, which need not be the newest.
        auto r = std::static_pointer_cast<FakeRequest>(request)->r;
        r->context = context;
        r->onUpdate = std::move(onUpdate);
        return std::make_shared<FakeTask>(r);
    }
    // A report of the latest task, as the recogniser's thread would hand it over.
    void report(std::optional<QString> text, bool done, size_t index = SIZE_MAX) {
        // SIZE_MAX stands for the newest request: with three made, index 2. at() throws when none
        // has been made or the index is too high.
        auto &r = requests.at(index == SIZE_MAX ? requests.size() - 1 : index);
        QVERIFY(r->onUpdate);
        // The context is a QPointer, so a report that comes after the object's death is dropped
        // without a call.
        if (r->context)
            r->onUpdate(std::move(text), done);
    }
};

struct SpeechWorld {
    QStringList log;
    std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakeMicrophones> microphones = std::make_shared<FakeMicrophones>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    bool hasEngine = true;

    SpeechWorld() {
        permissions->log = &log;
        session->log = &log;
    }
    SpeechPlatform platform() {
        SpeechPlatform p;
        p.permissions = permissions;
        p.audioSession = session;
        p.microphones = microphones;
        // hasEngine is read at each call, so a test can take the engine away after handing out the
        // platform. Calls that succeed return the same engine, so its requests add up across them.
        p.makeEngine = [this]() -> std::shared_ptr<SpeechEngine> {
            if (!hasEngine)
                return nullptr;
            return engine;
        };
        return p;
    }
};

}  // namespace speechfakes
