#pragma once
// "image://proofthumb/<percent-encoded local path>": the first frame of a movie, upright and
// within 400 x 400, decoded on a loader thread. Installed on the engine by the first screen
// that needs it.
#include <QQuickImageProvider>

namespace proof {

class VideoThumbnails : public QQuickImageProvider {
public:
    VideoThumbnails();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr const char *name = "proofthumb";
    // Installs the provider on `object`'s engine once.
    static void ensureInstalled(QObject *object);
};

}  // namespace proof
