#pragma once
// What dictation needs of a speech recogniser: a recogniser for American English that may be
// unavailable, a request that microphone audio is appended to, and a recognition task that
// reports the best text so far until it is done. SpeechRecognizer drives it; tests give it a
// scripted engine.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace platform {

// Audio of one dictation: 16 kHz mono signed 16-bit little-endian samples. append() and
// endAudio() may be called from any thread.
class SpeechRequest {
public:
    virtual ~SpeechRequest() = default;
    virtual void append(const QByteArray &samples) = 0;
    // No more audio follows; the recogniser settles on its last result.
    virtual void endAudio() = 0;
};

// A running recognition of one request.
class SpeechTask {
public:
    virtual ~SpeechTask() = default;
    // Asks for a last result for the audio already given; never cancels it.
    virtual void finish() = 0;
};

// One report of a task: the best text so far (absent when the recogniser has none) and whether
// the task has ended, by a final result or an error.
using SpeechUpdate = std::function<void(std::optional<QString> text, bool done)>;

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Whether recognition can run now. The first call loads the recogniser's model, off the
    // calling thread.
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual std::shared_ptr<SpeechRequest> makeRequest() = 0;
    // Starts recognising `request`. `onUpdate` runs on `context`'s thread and never after
    // `context` is destroyed; the task keeps reporting after it is dropped until it is done.
    virtual std::shared_ptr<SpeechTask> startTask(const std::shared_ptr<SpeechRequest> &request,
                                                  QObject *context, SpeechUpdate onUpdate) = 0;
};

}  // namespace platform
