#include "kit/Painted.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace kit {
namespace {

template <typename T>
bool assign(T &field, const T &value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

QPainterPath roundedPath(const QRectF &r, qreal radius) {
    QPainterPath path;
    const qreal rr = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(r, rr, rr);
    return path;
}

// Three box-blur passes approximate a Gaussian of the given radius. Works on the alpha of a
// premultiplied single-colour image, in place.
void blurAlpha(QImage &img, int radius) {
    if (radius < 1)
        return;
    const int w = img.width();
    const int h = img.height();
    QList<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar & {
                return horizontal ? img.scanLine(o)[i] : img.scanLine(i)[o];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum = 0;
            const int span = 2 * radius + 1;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < inner) ? line[i] : 0;
            for (int i = 0; i < inner; ++i) {
                at(i) = uchar(sum / span);
                const int add = i + radius + 1;
                const int drop = i - radius;
                sum += (add < inner ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

}  // namespace

GradientRect::GradientRect(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_start(Theme::gradientStart()), m_end(Theme::gradientEnd()) {
    setAntialiasing(true);
    connect(this, &GradientRect::changed, this, [this] { update(); });
}

void GradientRect::paint(QPainter *p) {
    const QRectF r = boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, m_start);
    g.setColorAt(1, m_end);
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(roundedPath(r, m_radius), g);
}

void GradientRect::setRadius(qreal r) {
    if (assign(m_radius, r))
        emit changed();
}
void GradientRect::setStartColor(const QColor &c) {
    if (assign(m_start, c))
        emit changed();
}
void GradientRect::setEndColor(const QColor &c) {
    if (assign(m_end, c))
        emit changed();
}

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent) {
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::paint(QPainter *p) {
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty() || m_color.alpha() == 0)
        return;
    // The blurred mask depends only on geometry; colour changes reuse it.
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(size.width()).arg(size.height()).arg(m_radius).arg(m_blur).arg(m_margin)
                            + QString::number(m_strokeWidth);
    if (key != m_cacheKey) {
        QImage mask(size, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            const QRectF shape = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(m_margin, m_margin, -m_margin, -m_margin);
            if (shape.isValid() && m_strokeWidth > 0)
                mp.strokePath(roundedPath(shape, m_radius), QPen(Qt::black, m_strokeWidth));
            else if (shape.isValid())
                mp.fillPath(roundedPath(shape, m_radius), Qt::black);
        }
        // A box of radius b/2, three times, spreads about as far as a Gaussian of radius b.
        blurAlpha(mask, int(std::lround(m_blur / 2)));
        m_cache = mask;
        m_cacheKey = key;
    }
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    QPainter tp(&tinted);
    tp.drawImage(0, 0, m_cache);
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(tinted.rect(), m_color);
    tp.end();
    p->drawImage(0, 0, tinted);
}

void SoftShadow::setColor(const QColor &c) {
    if (assign(m_color, c))
        emit changed();
}
void SoftShadow::setRadius(qreal r) {
    if (assign(m_radius, r))
        emit changed();
}
void SoftShadow::setBlur(qreal b) {
    if (assign(m_blur, std::max<qreal>(0, b)))
        emit changed();
}
void SoftShadow::setStrokeWidth(qreal w) {
    if (assign(m_strokeWidth, std::max<qreal>(0, w)))
        emit changed();
}
void SoftShadow::setMargin(qreal m) {
    if (assign(m_margin, std::max<qreal>(0, m)))
        emit changed();
}

PressOverlay::PressOverlay(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_color(Theme::accent()), m_rippleColor(Theme::accent()) {
    setAntialiasing(true);
    setVisible(false);
    connect(this, &PressOverlay::changed, this, &PressOverlay::refresh);
}

void PressOverlay::refresh() {
    // Nothing to draw at rest, so the item costs nothing then.
    setVisible(m_light > 0.001 || m_rippleOpacity > 0.001);
    update();
}

void PressOverlay::paint(QPainter *p) {
    const QRectF r = boundingRect();
    if (r.isEmpty())
        return;
    p->setRenderHint(QPainter::Antialiasing);
    p->setClipPath(roundedPath(r, m_radius));
    if (m_light > 0) {
        QColor wash = m_color;
        wash.setAlphaF(std::clamp(0.18 * m_light, 0.0, 1.0) * m_color.alphaF());
        p->fillRect(r, wash);
    }
    if (m_rippleOpacity > 0) {
        const qreal d = std::hypot(r.width(), r.height());
        const qreal radius = std::max(d * 0.5, 1.0) * std::max(m_ripple, 0.01);
        QRadialGradient g(r.center(), radius);
        QColor inner = m_rippleColor;
        inner.setAlphaF(0.3 * m_rippleColor.alphaF());
        QColor outer = m_rippleColor;
        outer.setAlphaF(0.5 * m_rippleColor.alphaF());
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p->setOpacity(std::clamp(m_rippleOpacity, 0.0, 1.0));
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        p->drawEllipse(r.center(), radius, radius);
    }
}

void PressOverlay::setRadius(qreal r) {
    if (assign(m_radius, r))
        emit changed();
}
void PressOverlay::setColor(const QColor &c) {
    if (assign(m_color, c))
        emit changed();
}
void PressOverlay::setRippleColor(const QColor &c) {
    if (assign(m_rippleColor, c))
        emit changed();
}
void PressOverlay::setLight(qreal v) {
    if (assign(m_light, v))
        emit changed();
}
void PressOverlay::setRipple(qreal v) {
    if (assign(m_ripple, v))
        emit changed();
}
void PressOverlay::setRippleOpacity(qreal v) {
    if (assign(m_rippleOpacity, v))
        emit changed();
}

}  // namespace kit
