#pragma once
// Small painted items the kit draws with QPainter so they look the same under the software
// renderer (tests, offscreen) and the GPU one: the diagonal gradient fill, a soft shadow or
// glow, and the wash and ripple of a pressed button.
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kit {

// Three box-blur passes (horizontal then vertical, each box 2 * radius + 1 wide, zero outside
// the image) over the alpha of a Format_Alpha8 image, in place: about a Gaussian of twice the
// radius. Shared by the shadows; public for the tests and benchmarks.
void blurAlpha(QImage &img, int radius);

// A rounded rectangle (or, with radius >= half the side, a circle) filled with a linear
// gradient from the top-leading to the bottom-trailing corner. Defaults to Theme.gradient.
// Drawn, like SoftShadow, as a texture of an image shared by every item of the same size and
// look: a painted item would hold its pixels twice (its pixmap and the copy a repaint makes).
class GradientRect : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY changed)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY changed)
public:
    explicit GradientRect(QQuickItem *parent = nullptr);
    // The picture at the item's size (null when the item is empty).
    QImage image() const;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &c);
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &c);

signals:
    void changed();

private:
    qreal m_radius = 0;
    QColor m_start;
    QColor m_end;
    qint64 m_shown = 0;  // cache key of the image the node's texture holds
};

// The blurred silhouette of a rounded rectangle: a shadow or a halo. The shape is the item's
// rectangle shrunk by `margin` on every side; the blur spreads into the margin, so place the
// item with anchors.margins: -margin around the shape it belongs to. With a strokeWidth the
// silhouette is the shape's outline only (the glow of a ring), else the filled shape.
// While hidden (invisible or at opacity 0) it paints nothing; it does when first shown.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);
    // The tinted, blurred picture at the item's size (null when there is nothing to draw).
    QImage image() const;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    qreal blur() const { return m_blur; }
    void setBlur(qreal b);
    qreal margin() const { return m_margin; }
    void setMargin(qreal m);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);

signals:
    void changed();

private:
    int cornerExtent() const;
    QImage picture(const QSize &size) const;
    QSGNode *ninePatchNode(QSGNode *oldNode, const QImage &patch, int cornerX, int cornerY, const QSize &size);

    QColor m_color = Qt::black;
    qreal m_strokeWidth = 0;
    qreal m_radius = 0;
    qreal m_blur = 10;
    qreal m_margin = 20;
    bool m_skipped = false;  // a paint was left out while hidden
    bool m_patched = false;  // shown as nine (or three) pieces of a small picture
    qint64 m_shown = 0;
};

// Wash and ripple of a pressed button, clipped to its rounded shape: the wash is `color` at
// 0.18 x light; the ripple a circle as wide as the diagonal, scaled by `ripple`, filled with
// a radial gradient of rippleColor from 0.3 at the centre to 0.5 at the rim.
class PressOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor rippleColor READ rippleColor WRITE setRippleColor NOTIFY changed)
    Q_PROPERTY(qreal light READ light WRITE setLight NOTIFY changed)
    Q_PROPERTY(qreal ripple READ ripple WRITE setRipple NOTIFY changed)
    Q_PROPERTY(qreal rippleOpacity READ rippleOpacity WRITE setRippleOpacity NOTIFY changed)
public:
    explicit PressOverlay(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor rippleColor() const { return m_rippleColor; }
    void setRippleColor(const QColor &c);
    qreal light() const { return m_light; }
    void setLight(qreal v);
    qreal ripple() const { return m_ripple; }
    void setRipple(qreal v);
    qreal rippleOpacity() const { return m_rippleOpacity; }
    void setRippleOpacity(qreal v);

signals:
    void changed();

private:
    void refresh();
    qreal m_radius = 10;
    QColor m_color;
    QColor m_rippleColor;
    qreal m_light = 0;
    qreal m_ripple = 0;
    qreal m_rippleOpacity = 0;
};

}  // namespace kit
