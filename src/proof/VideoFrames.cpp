#include "proof/VideoFrames.h"

#include "platform/ModuleLoader.h"
#include "proof/Logging.h"

#include <mutex>

// FFmpeg pulls in some hundred codec libraries; they live in a module loaded on first use,
// so start-up never pays for them.
namespace proof::VideoFrames {
namespace {

using DurationFn = double (*)(const QString &);
using FramesFn = void (*)(const QString &, const QList<double> &, const QSize &, QList<QImage> &);

struct Module {
    DurationFn duration = nullptr;
    FramesFn frames = nullptr;
};

#ifndef BRIMLOW_VIDEOFRAMES_BUILT
#define BRIMLOW_VIDEOFRAMES_BUILT ""
#endif

const Module &module() {
    static Module m;
    static std::once_flag once;
    std::call_once(once, [] {
        const QList<QFunctionPointer> f = platform::loadModule(
            "VideoFrames", QStringLiteral("libbrimlow_videoframes.so"), BRIMLOW_VIDEOFRAMES_BUILT,
            {"brimlow_video_duration", "brimlow_video_frames"});
        if (f.isEmpty()) {
            qCWarning(lcProof, "VideoFrames: the video frame module is missing; videos give no frames");
            return;
        }
        m.duration = reinterpret_cast<DurationFn>(f[0]);
        m.frames = reinterpret_cast<FramesFn>(f[1]);
    });
    return m;
}

}  // namespace

double duration(const QString &path) {
    const Module &m = module();
    return m.duration ? m.duration(path) : 0;
}

QList<QImage> at(const QString &path, const QList<double> &fractions, QSize maxSize) {
    QList<QImage> out;
    if (const Module &m = module(); m.frames)
        m.frames(path, fractions, maxSize, out);
    return out;
}

}  // namespace proof::VideoFrames
