#include "problems/Microphone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <mutex>

namespace problems {
namespace {

// The Qt Multimedia side (media/QtMedia.cpp), loaded once, on first use.
struct MediaModule {
    Microphone *(*makeMicrophone)() = nullptr;
    bool (*hasCamera)() = nullptr;
};

const MediaModule &mediaModule() {
    static MediaModule m;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString name = QStringLiteral("libbrimlow_media.so");
        QStringList candidates;
        if (QCoreApplication::instance())
            candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + name);
#ifdef BRIMLOW_MEDIA_BUILT
        candidates << QStringLiteral(BRIMLOW_MEDIA_BUILT);  // running from the build tree
#endif
        for (const QString &path : std::as_const(candidates)) {
            if (!QFileInfo::exists(path))
                continue;
            auto *library = new QLibrary(path);  // kept loaded for the life of the process
            m.makeMicrophone = reinterpret_cast<decltype(m.makeMicrophone)>(library->resolve("brimlow_media_make_microphone"));
            m.hasCamera = reinterpret_cast<decltype(m.hasCamera)>(library->resolve("brimlow_media_has_camera"));
            if (m.makeMicrophone && m.hasCamera)
                return;
            qWarning("Media: %s: %s", qPrintable(path), qPrintable(library->errorString()));
            m = {};
            delete library;
        }
        qWarning("Media: the media module is missing; no microphone and no camera");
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
