#pragma once
// Small photos and movies made at test time.
#include <QColor>
#include <QImage>
#include <QString>

namespace fixture {

// An MPEG-4 movie in an .mp4 container: `frames` frames at `fps`, `width` x `height` (even).
// The top half of frame i is grey at level(i), the bottom half black, so a frame's index can
// be read back from its brightness. `rotation` is stored as the stream's display matrix: the
// clockwise turn a player applies to show it upright (0, 90, 180, 270).
bool writeMovie(const QString &path, int width, int height, int frames, int fps, int rotation = 0);
inline int level(int frameIndex) { return 20 + frameIndex * 8; }
// The frame index whose level is nearest to the grey `value`.
int frameIndexOf(int value);

// A JPEG whose EXIF block carries `orientation` (1..8); 0 writes no EXIF block.
bool writeJpeg(const QString &path, const QImage &image, int orientation = 0);

// An image `w` x `h`: left half `left`, right half `right`.
QImage halves(int w, int h, QColor left, QColor right);

}  // namespace fixture
