#pragma once
// Still frames of a movie file through FFmpeg, for proof images and thumbnails. Blocking:
// call it from a worker thread.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace proof::VideoFrames {

// The movie's length in seconds; 0 when it cannot be read or is not a finite positive number.
double duration(const QString &path);

// For each fraction p of the duration, in order, the frame shown at p x duration (the first
// frame when the duration is unknown), turned upright by the stream's display matrix and
// scaled to fit `maxSize` keeping its shape (never enlarged). Positions whose frame cannot
// be decoded are left out; a file that cannot be opened gives no frames.
QList<QImage> at(const QString &path, const QList<double> &fractions, QSize maxSize);

}  // namespace proof::VideoFrames
