#pragma once
// The microphone of one dictation: made anew for each, it reports the input's sample rate
// (0 when the machine has no input device), carries one tap that receives the recorded audio,
// and starts and stops capture. Audio reaches the tap as 16 kHz mono signed 16-bit samples.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QAudioSource;
class QIODevice;

namespace problems {

using MicrophoneTap = std::function<void(const QByteArray &samples)>;

class Microphone {
public:
    virtual ~Microphone() = default;
    virtual int sampleRate() const = 0;
    virtual void installTap(MicrophoneTap tap) = 0;
    virtual void removeTap() = 0;
    // Starts capture; false with a description for the user when it cannot.
    virtual bool start(QString *error) = 0;
    virtual void stop() = 0;
};

class MicrophoneFactory {
public:
    virtual ~MicrophoneFactory() = default;
    virtual std::unique_ptr<Microphone> make() = 0;
};

// The default audio input through Qt Multimedia.
class QtMicrophone : public Microphone {
public:
    QtMicrophone();
    ~QtMicrophone() override;

    int sampleRate() const override;
    void installTap(MicrophoneTap tap) override;
    void removeTap() override;
    bool start(QString *error) override;
    void stop() override;

private:
    class Sink;
    bool m_hasDevice = false;
    int m_deviceRate = 0;
    MicrophoneTap m_tap;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<QAudioSource> m_source;
};

class QtMicrophoneFactory : public MicrophoneFactory {
public:
    std::unique_ptr<Microphone> make() override { return std::make_unique<QtMicrophone>(); }
};

}  // namespace problems
