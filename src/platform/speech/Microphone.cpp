#include "platform/speech/Microphone.h"

#include "platform/ModuleLoader.h"
#include "platform/speech/Logging.h"
#include "platform/speech/media/MediaModule.h"

namespace platform {
namespace {

// The Qt Multimedia side (media/QtMedia.cpp), loaded once, on first use.
MediaModule *mediaModule() {
    static MediaModule *const m = [] {
        auto *loaded = platform::loadPlugin<MediaModule>("Media", QStringLiteral("libbrimlow_media.so"), BRIMLOW_MEDIA_BUILT);
        if (!loaded)
            qCWarning(lcMedia, "Media: the media module is missing; no microphone");
        return loaded;
    }();
    return m;
}

// What the app has without the media module: no input device.
class AbsentMicrophone : public Microphone {
public:
    int sampleRate() const override { return 0; }
    void installTap(MicrophoneTap) override {}
    void removeTap() override {}
    bool start(QString *error) override {
        *error = QStringLiteral("The audio input is gone.");
        return false;
    }
    void stop() override {}
};

}  // namespace

std::unique_ptr<Microphone> QtMicrophoneFactory::make() {
    if (MediaModule *m = mediaModule())
        return m->makeMicrophone();
    return std::make_unique<AbsentMicrophone>();
}

}  // namespace platform
