#include "proof/VideoFrames.h"

#include "platform/ModuleLoader.h"
#include "proof/Logging.h"
#include "proof/videoframes/VideoFramesModule.h"

// FFmpeg pulls in some hundred codec libraries; they live in a module loaded on first use,
// so start-up never pays for them.
namespace proof::VideoFrames {
namespace {

VideoFramesModule *module() {
    static VideoFramesModule *const m = [] {
        auto *loaded = platform::loadPlugin<VideoFramesModule>("VideoFrames", QStringLiteral("libbrimlow_videoframes.so"),
                                                               BRIMLOW_VIDEOFRAMES_BUILT);
        if (!loaded)
            qCWarning(lcProof, "VideoFrames: the video frame module is missing; videos give no frames");
        return loaded;
    }();
    return m;
}

}  // namespace

double duration(const QString &path) {
    VideoFramesModule *m = module();
    return m ? m->duration(path) : 0;
}

QList<QImage> at(const QString &path, const QList<double> &fractions, QSize maxSize) {
    VideoFramesModule *m = module();
    return m ? m->frames(path, fractions, maxSize) : QList<QImage>();
}

}  // namespace proof::VideoFrames
