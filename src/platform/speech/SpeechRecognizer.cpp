/*
 * Runs a dictation from permission check to final text. start() is a coroutine that awaits both
 * permissions and the engine, then in one unbroken stretch activates the audio session, wires the
 * microphone's tap to a request and hands that request to the engine. The engine's reports return
 * through apply(), which updates the transcript and ends the recording once the task is done.
 * stop(), a finished task and the destructor all let go of the microphone, request and task
 * through release(). Two counters keep stale work out: one marks starts that were abandoned, the
 * other marks reports of earlier dictations.
 */
#include "platform/speech/SpeechRecognizer.h"

#include "platform/speech/PocketSphinxEngine.h"

#include <QPointer>

namespace platform {
namespace {

const QString speechDenied =
    QStringLiteral("Allow Speech Recognition in Settings \u2192 Steadfell to speak your problems.");
const QString microphoneDenied =
    QStringLiteral("Allow the Microphone in Settings \u2192 Steadfell to speak your problems.");
const QString unavailable =
    QStringLiteral("Speech recognition isn't available right now. Check your internet connection.");
const QString noMicrophone = QStringLiteral("No microphone found.");
const QString couldNotStart = QStringLiteral("Couldn't start the microphone: ");

class DesktopPermissions : public SpeechPermissions {
public:
    // Both tasks are already finished when they return, so on the desktop start() cannot be
    // suspended before it awaits isAvailable().
    QCoro::Task<bool> speechRecognition() override { co_return true; }
    QCoro::Task<bool> microphone() override { co_return true; }
};

class DesktopAudioSession : public AudioSession {
public:
    bool setRecordCategory(QString *) override { return true; }
    bool activate(QString *) override { return true; }
    void deactivate() override {}
};

// A function-local static, so it exists at first use whatever the order of static initialisation.
// Each recognizer copies the value when it is constructed, so a later setPlatform() leaves
// existing ones as they are.
std::optional<SpeechPlatform> &chosenPlatform() {
    static std::optional<SpeechPlatform> platform;
    return platform;
}

}  // namespace

SpeechPlatform SpeechPlatform::desktop() {
    SpeechPlatform p;
    p.permissions = std::make_shared<DesktopPermissions>();
    p.audioSession = std::make_shared<DesktopAudioSession>();
    p.microphones = std::make_shared<QtMicrophoneFactory>();
    p.makeEngine = [] { return std::make_shared<PocketSphinxEngine>(); };
    return p;
}

void SpeechRecognizer::setPlatform(std::optional<SpeechPlatform> platform) {
    chosenPlatform() = std::move(platform);
}

SpeechRecognizer::SpeechRecognizer(QObject *parent)
    : SpeechRecognizer(chosenPlatform().value_or(SpeechPlatform::desktop()), parent) {}

SpeechRecognizer::SpeechRecognizer(SpeechPlatform platform, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)) {
    // Without a factory, or with one that gives null, m_engine stays null and start() reports
    // recognition as unavailable.
    if (m_platform.makeEngine)
        m_engine = m_platform.makeEngine();
}

SpeechRecognizer::~SpeechRecognizer() {
    // An owner that forgot to stop must not leave the microphone or the session running.
    release();
    // Deactivates directly instead of through endRecording(), so no isRecordingChanged is emitted
    // during destruction.
    if (m_isRecording)
        m_platform.audioSession->deactivate();
}

void SpeechRecognizer::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void SpeechRecognizer::setTranscript(const QString &text) {
    if (text == m_transcript)
        return;
    m_transcript = text;
    emit transcriptChanged();
}

void SpeechRecognizer::setRecording(bool on) {
    if (on == m_isRecording)
        return;
    m_isRecording = on;
    emit isRecordingChanged();
}

void SpeechRecognizer::toggle() {
    if (m_isRecording) {
        stop();
        return;
    }
    QCoro::Task<void> starting = start();  // runs on by itself once dropped
}

QCoro::Task<void> SpeechRecognizer::start() {
    if (m_isRecording || m_starting)
        co_return;
    m_starting = true;
    // Each start remembers its own number. If start 1 is waiting when stop() moves the counter to
    // 2 and a new start takes 3, the first one wakes, sees 3 instead of 1 and leaves without
    // touching m_starting, which now belongs to the newer start.
    const quint64 generation = ++m_startGeneration;
    QPointer<SpeechRecognizer> self(this);
    // Held here so they outlive this object should it go while a step is awaited.
    const std::shared_ptr<SpeechPermissions> permissions = m_platform.permissions;
    const std::shared_ptr<SpeechEngine> engine = m_engine;
    // `self` must be tested first: the counter is read through `this`, which may be gone after an
    // await.
    const auto abandoned = [&] { return !self || m_startGeneration != generation; };
    const auto fail = [&](const QString &message) {
        m_starting = false;
        setErrorMessage(message);
    };

    QCoro::Task<bool> askingSpeech = permissions->speechRecognition();
    const bool speechAllowed = co_await askingSpeech;
    if (abandoned())
        co_return;
    if (!speechAllowed) {
        fail(speechDenied);
        co_return;
    }
    QCoro::Task<bool> askingMicrophone = permissions->microphone();
    const bool microphoneAllowed = co_await askingMicrophone;
    if (abandoned())
        co_return;
    if (!microphoneAllowed) {
        fail(microphoneDenied);
        co_return;
    }
    bool available = false;
    if (engine) {
        QCoro::Task<bool> checking = engine->isAvailable();
        available = co_await checking;
        if (abandoned())
            co_return;
    }
    if (!available) {
        fail(unavailable);
        co_return;
    }

    // From here on nothing waits: the start completes or fails in one go.
    const quint64 dictation = ++m_dictation;
    // Cleared only after the dictation number has moved on, so a late report of the previous
    // dictation cannot fill it again. A start refused earlier keeps the old transcript.
    setTranscript({});
    AudioSession &session = *m_platform.audioSession;
    QString error;
    if (!session.setRecordCategory(&error) || !session.activate(&error)) {
        fail(couldNotStart + error);
        stop();
        co_return;
    }
    std::unique_ptr<Microphone> microphone = m_platform.microphones->make();
    std::shared_ptr<SpeechRequest> request = engine->makeRequest();
    if (microphone->sampleRate() <= 0) {
        fail(noMicrophone);
        session.deactivate();  // a failed start leaves no session behind
        co_return;
    }
    // The tap holds the request itself and not this object, so samples reach it without going
    // through the recognizer's members. It is installed before the microphone starts so that the
    // first samples are not lost.
    microphone->installTap([request](const QByteArray &samples) { request->append(samples); });
    if (!microphone->start(&error)) {
        microphone->removeTap();
        request->endAudio();
        microphone.reset();
        fail(couldNotStart + error);
        stop();
        // stop() deactivates the session only while m_isRecording is set, which has not happened
        // yet, so the session activated above is ended here.
        session.deactivate();
        co_return;
    }
    m_starting = false;
    m_microphone = std::move(microphone);
    m_request = request;
    setRecording(true);
    m_task = engine->startTask(request, this, [this, dictation](std::optional<QString> text, bool done) {
        apply(dictation, text, done);
    });
}

// stop() leaves m_dictation alone, so the final text of a stopped dictation still arrives here
// until the next one begins.
void SpeechRecognizer::apply(quint64 dictation, const std::optional<QString> &text, bool done) {
    if (dictation != m_dictation)
        return;  // a newer dictation has begun
    // An absent or empty text keeps what was heard: after "two plus two", an empty final report
    // leaves the transcript unchanged.
    if (text && !text->isEmpty())
        setTranscript(*text);
    if (done)
        endRecording();
}

void SpeechRecognizer::stop() {
    if (m_starting) {
        m_starting = false;
        ++m_startGeneration;
    }
    endRecording();
}

// May be called repeatedly, for example by stop() and then by the task's last report: the second
// call finds nothing held and m_isRecording false, so the session is deactivated once per
// recording.
void SpeechRecognizer::endRecording() {
    release();
    if (m_isRecording) {
        setRecording(false);
        m_platform.audioSession->deactivate();
    }
}

// The order matters: the microphone is stopped and its tap removed first, so no samples follow
// endAudio(), and only then is the task asked for its last result. Dropping the task does not
// silence it; it reports until it is done.
void SpeechRecognizer::release() {
    if (m_microphone) {
        m_microphone->stop();
        m_microphone->removeTap();
    }
    if (m_request)
        m_request->endAudio();
    if (m_task)
        m_task->finish();
    m_microphone.reset();
    m_request.reset();
    m_task.reset();
}

}  // namespace platform
