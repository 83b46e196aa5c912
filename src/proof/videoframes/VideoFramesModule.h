#pragma once
// The interface of the video frame module (FfmpegFrames.cpp), loaded by proof/VideoFrames.cpp
// on first use; the meaning of each call is that of proof/VideoFrames.h.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtPlugin>

namespace proof {

class VideoFramesModule {
public:
    virtual ~VideoFramesModule() = default;
    virtual double duration(const QString &path) = 0;
    virtual QList<QImage> frames(const QString &path, const QList<double> &fractions, QSize maxSize) = 0;
};

}  // namespace proof

Q_DECLARE_INTERFACE(proof::VideoFramesModule, "app.brimlow.VideoFramesModule/1")
