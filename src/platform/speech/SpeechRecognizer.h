#pragma once
// Live dictation: turns speech from the microphone into text for the section screen, which
// owns one recognizer, starts and stops it, shows its transcript and recording state, and
// shows and clears its error message.
#include "platform/speech/Microphone.h"
#include "platform/speech/SpeechEngine.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The platform's permission answers. The desktop asks nobody and grants both.
class SpeechPermissions {
public:
    virtual ~SpeechPermissions() = default;
    virtual QCoro::Task<bool> speechRecognition() = 0;
    virtual QCoro::Task<bool> microphone() = 0;
};

// The shared audio session: recording, measurement mode, other audio ducked. The desktop
// has no such thing, so its session does nothing and never fails.
class AudioSession {
public:
    virtual ~AudioSession() = default;
    // Each gives false with a description for the user when it fails.
    virtual bool setRecordCategory(QString *error) = 0;
    virtual bool activate(QString *error) = 0;
    virtual void deactivate() = 0;
};

struct SpeechPlatform {
    std::shared_ptr<SpeechPermissions> permissions;
    std::shared_ptr<AudioSession> audioSession;
    std::shared_ptr<MicrophoneFactory> microphones;
    // Makes the recogniser for American English once per SpeechRecognizer; null when the
    // platform has none.
    std::function<std::shared_ptr<SpeechEngine>()> makeEngine;

    // Granted permissions, no audio session, Qt Multimedia's default input, pocketsphinx.
    static SpeechPlatform desktop();
};

class SpeechRecognizer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    // Empty while there is no message; the owner sets it back to empty once shown.
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

public:
    // Uses the desktop platform, or the one installed for tests.
    explicit SpeechRecognizer(QObject *parent = nullptr);
    explicit SpeechRecognizer(SpeechPlatform platform, QObject *parent = nullptr);
    ~SpeechRecognizer() override;

    QString transcript() const { return m_transcript; }
    bool isRecording() const { return m_isRecording; }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    // Stops a running dictation, or starts one in the background.
    Q_INVOKABLE void toggle();
    // Ends the dictation; the recogniser may still deliver its final text. Also abandons a
    // start that is still waiting for permissions or the recogniser.
    Q_INVOKABLE void stop();
    // Asks the permissions and sets up the microphone and recognition, or sets errorMessage.
    QCoro::Task<void> start();

    // The platform that recognizers made by QML drive from now on; nullopt restores the desktop.
    static void setPlatform(std::optional<SpeechPlatform> platform);

signals:
    void transcriptChanged();
    void isRecordingChanged();
    void errorMessageChanged();

private:
    void setTranscript(const QString &text);
    void setRecording(bool on);
    void apply(quint64 dictation, const std::optional<QString> &text, bool done);
    void endRecording();
    void release();

    SpeechPlatform m_platform;
    std::shared_ptr<SpeechEngine> m_engine;
    QString m_transcript;
    bool m_isRecording = false;
    QString m_errorMessage;

    std::unique_ptr<Microphone> m_microphone;
    std::shared_ptr<SpeechRequest> m_request;
    std::shared_ptr<SpeechTask> m_task;

    // A start in progress, so that a second one sets nothing up; stop() abandons it by
    // moving the generation on.
    bool m_starting = false;
    quint64 m_startGeneration = 0;
    // Counts dictations, so a finished one's late reports never touch a newer one.
    quint64 m_dictation = 0;
};

}  // namespace platform
