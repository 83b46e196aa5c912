// Everything of Qt Multimedia the app's C++ uses, in a module of its own that is loaded on
// first use (MediaDevices.cpp): Qt Multimedia brings PulseAudio and a dozen codec libraries
// that start-up must not wait for.
#include "platform/speech/media/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace platform {
namespace {

QAudioFormat recordingFormat() {
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Empty for NoError, which start() relies on to notice that there is no specific reason to show.
QString describe(QAudio::Error error) {
    switch (error) {
    case QAudio::NoError:
        break;
    case QAudio::OpenError:
        return QStringLiteral("The audio input could not be opened.");
    case QAudio::IOError:
        return QStringLiteral("The audio input stopped delivering sound.");
    case QAudio::UnderrunError:
    case QAudio::FatalError:
        return QStringLiteral("The audio system failed.");
    }
    return {};
}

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
    // The sink keeps a pointer to this member, so it is declared before m_sink and m_source and
    // therefore outlives both.
    MicrophoneTap m_tap;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<QAudioSource> m_source;
};

// Capture writes into this device; every write goes to the tap as it is.
class QtMicrophone::Sink : public QIODevice {
public:
    // Takes the address of the microphone's tap, not a copy, so installTap() and removeTap() also
    // affect a capture already running. The device is opened here because the audio source needs
    // one that is open for writing.
    explicit Sink(const MicrophoneTap *tap) : m_tap(tap) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Lengths are in bytes: 3200 bytes are 1600 samples, or 100 ms at 16 kHz. The tap gets its own
    // copy, since the capture buffer is only lent for this call. The full length is reported even
    // without a tap, so unwanted sound counts as consumed.
    qint64 writeData(const char *data, qint64 length) override {
        if (*m_tap && length > 0)
            (*m_tap)(QByteArray(data, length));
        return length;
    }

private:
    const MicrophoneTap *m_tap;
};

QtMicrophone::QtMicrophone() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    m_hasDevice = !device.isNull();
    // This is the rate that will be requested, 16000, not the device's preferred one. Zero stands
    // for no input device, which SpeechRecognizer::start() turns into its own message.
    m_deviceRate = m_hasDevice ? recordingFormat().sampleRate() : 0;
}

QtMicrophone::~QtMicrophone() {
    stop();
}

int QtMicrophone::sampleRate() const {
    return m_deviceRate;
}

void QtMicrophone::installTap(MicrophoneTap tap) {
    m_tap = std::move(tap);
}

void QtMicrophone::removeTap() {
    m_tap = nullptr;
}

// Ends any earlier capture first. On failure `error` is filled in and nothing is left running.
bool QtMicrophone::start(QString *error) {
    stop();
    // Asked again because the default input may have changed or vanished since construction.
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        *error = QStringLiteral("The audio input is gone.");
        return false;
    }
    const QAudioFormat format = recordingFormat();
    if (!device.isFormatSupported(format)) {
        *error = QStringLiteral("The audio input can't record 16 kHz mono sound.");
        return false;
    }
    m_sink = std::make_unique<Sink>(&m_tap);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_source->start(m_sink.get());
    // QAudioSource::start() returns nothing, so failure has to be read from the error and the
    // state.
    if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        // Read before stop() destroys the source. A source that stopped without giving an error is
        // described as one that could not be opened.
        const QString why = describe(m_source->error());
        *error = why.isEmpty() ? describe(QAudio::OpenError) : why;
        stop();
        return false;
    }
    return true;
}

// The source writes into the sink, so it is stopped and destroyed first. Does nothing when no
// capture exists.
void QtMicrophone::stop() {
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_sink.reset();
}

}  // namespace
}  // namespace platform

class QtMediaModule : public QObject, public platform::MediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.MediaModule/1")
    Q_INTERFACES(platform::MediaModule)

public:
    // The microphone's code lives in this module, so the module must stay loaded for as long as a
    // microphone exists.
    std::unique_ptr<platform::Microphone> makeMicrophone() override {
        return std::make_unique<platform::QtMicrophone>();
    }
};

#include "QtMedia.moc"
