#pragma once
// The microphone of one dictation: made anew for each, it reports the input's sample rate
// (0 when the machine has no input device), carries one tap that receives the recorded audio,
// and starts and stops capture. Audio reaches the tap as 16 kHz mono signed 16-bit samples.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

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

// The default audio input through Qt Multimedia (loaded on first use; without it, a
// microphone with no input device).
class QtMicrophoneFactory : public MicrophoneFactory {
public:
    std::unique_ptr<Microphone> make() override;
};

}  // namespace platform
