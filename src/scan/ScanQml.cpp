/*
 * Draws a photo so that it covers its item: setImage keeps the picture and schedules a repaint,
 * and paint picks the centred part to show.
 */
#include "scan/ScanQml.h"

#include <QPainter>
#include <QPainterPath>

namespace scan {

ScanPhotoView::ScanPhotoView(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ScanPhotoView::setImage(const QImage &image) {
    // Copies sharing pixels have the same key, so the same picture again causes no signal or
    // repaint.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void ScanPhotoView::paint(QPainter *painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF box = size();
    const QSizeF source = m_image.size();
    // The larger ratio leaves no gap: 400x300 in a 100x100 box gives k = 1/3, so 300x300 pixels
    // from x = 50 are shown.
    const double k = std::max(box.width() / source.width(), box.height() / source.height());
    const QSizeF shown(box.width() / k, box.height() / k);
    const QRectF from((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2,
                      shown.width(), shown.height());
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), box), m_radius, m_radius);
    painter->setClipPath(outline);
    painter->drawImage(QRectF(QPointF(0, 0), box), m_image, from);
}

}  // namespace scan
