#include "problems/Microphone.h"

#include "platform/ModuleLoader.h"
#include "problems/Logging.h"

#include <mutex>

namespace problems {
namespace {

// The Qt Multimedia side (media/QtMedia.cpp), loaded once, on first use.
struct MediaModule {
    Microphone *(*makeMicrophone)() = nullptr;
    bool (*hasCamera)() = nullptr;
};

#ifndef BRIMLOW_MEDIA_BUILT
#define BRIMLOW_MEDIA_BUILT ""
#endif

// call_once also covers first calls from several threads at once. A failed load is final: the
// lambda returns normally, so both pointers stay null for the rest of the process.
const MediaModule &mediaModule() {
    static MediaModule m;
    static std::once_flag once;
    std::call_once(once, [] {
        const QList<QFunctionPointer> f = platform::loadModule(
            "Media", QStringLiteral("libbrimlow_media.so"), BRIMLOW_MEDIA_BUILT,
            {"brimlow_media_make_microphone", "brimlow_media_has_camera"});
        if (f.isEmpty()) {
            qCWarning(lcMedia, "Media: the media module is missing; no microphone and no camera");
            return;
        }
        // The indices follow the order of the names passed to loadModule above, so the two must
        // change together.
        m.makeMicrophone = reinterpret_cast<decltype(m.makeMicrophone)>(f[0]);
        m.hasCamera = reinterpret_cast<decltype(m.hasCamera)>(f[1]);
    });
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
    if (const MediaModule &m = mediaModule(); m.makeMicrophone)
        return std::unique_ptr<Microphone>(m.makeMicrophone());
    return std::make_unique<AbsentMicrophone>();
}

bool cameraPresent() {
    const MediaModule &m = mediaModule();
    return m.hasCamera && m.hasCamera();
}

}  // namespace problems
