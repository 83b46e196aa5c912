#include "proof/VideoFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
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

QStringList candidates() {
    const QString name = QStringLiteral("libbrimlow_videoframes.so");
    QStringList out;
    if (QCoreApplication::instance())
        out << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + name);
#ifdef BRIMLOW_VIDEOFRAMES_BUILT
    out << QStringLiteral(BRIMLOW_VIDEOFRAMES_BUILT);  // running from the build tree
#endif
    return out;
}

const Module &module() {
    static Module m;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString &path : candidates()) {
            if (!QFileInfo::exists(path))
                continue;
            auto *library = new QLibrary(path);  // kept loaded for the process's life
            m.duration = reinterpret_cast<DurationFn>(library->resolve("brimlow_video_duration"));
            m.frames = reinterpret_cast<FramesFn>(library->resolve("brimlow_video_frames"));
            if (m.duration && m.frames)
                return;
            qWarning("VideoFrames: %s: %s", qPrintable(path), qPrintable(library->errorString()));
            m = {};
            delete library;
        }
        qWarning("VideoFrames: the video frame module is missing; videos give no frames");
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
