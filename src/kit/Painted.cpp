#include "kit/Painted.h"

#include "kit/Theme.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QtMath>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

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

}  // namespace

void blurAlpha(QImage &img, int radius) {
    if (radius < 1 || img.isNull() || img.format() != QImage::Format_Alpha8)
        return;
    const int w = img.width();
    const int h = img.height();
    const qsizetype stride = img.bytesPerLine();
    uchar *const bits = img.bits();
    const int span = 2 * radius + 1;
    // sum / span for every sum a window can reach: a look-up instead of a division per pixel.
    std::vector<uchar> quotient(static_cast<size_t>(255 * span + 1));
    for (size_t s = 0; s < quotient.size(); ++s)
        quotient[s] = uchar(int(s) / span);
    // The vertical pass reads the previous result from a copy and writes the image.
    std::vector<uchar> src(static_cast<size_t>(w) * h);
    auto snapshot = [&] {
        for (int y = 0; y < h; ++y)
            std::memcpy(src.data() + size_t(y) * w, bits + y * stride, size_t(w));
    };
    std::vector<int> sums(static_cast<size_t>(w));
    // One row at a time with `radius` zeros on either side, so the running sum needs no
    // edge tests: the window of x covers row[x .. x + 2 * radius].
    std::vector<uchar> row(static_cast<size_t>(w) + 2 * size_t(radius) + 1, 0);
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < h; ++y) {
            uchar *out = bits + y * stride;
            std::memcpy(row.data() + radius, out, size_t(w));
            const uchar *in = row.data();
            int sum = 0;
            for (int i = 0; i < span - 1; ++i)
                sum += in[i];
            for (int x = 0; x < w; ++x) {
                sum += in[x + span - 1];
                out[x] = quotient[size_t(sum)];
                sum -= in[x];
            }
        }
        // Vertically, a running sum per column, walking down the rows.
        snapshot();
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = 0; i <= std::min(radius, h - 1); ++i) {
            const uchar *in = src.data() + size_t(i) * w;
            for (int x = 0; x < w; ++x)
                sums[x] += in[x];
        }
        for (int y = 0; y < h; ++y) {
            uchar *out = bits + y * stride;
            for (int x = 0; x < w; ++x)
                out[x] = quotient[size_t(sums[x])];
            if (y + radius + 1 < h) {
                const uchar *in = src.data() + size_t(y + radius + 1) * w;
                for (int x = 0; x < w; ++x)
                    sums[x] += in[x];
            }
            if (y - radius >= 0) {
                const uchar *in = src.data() + size_t(y - radius) * w;
                for (int x = 0; x < w; ++x)
                    sums[x] -= in[x];
            }
        }
    }
}

namespace {

// The pictures of the image items by kind, geometry and colour, shared by every item: equal
// buttons share one image, and a press animation blurs each step once.
struct ImageKey {
    enum Kind { ShadowMask, Shadow, Gradient, Ripple } kind;
    QSize size;
    qreal radius, blur, margin, strokeWidth;
    QRgba64 color;  // the shadow's tint, the gradient's start, or the ripple's colour
    QRgba64 color2 = QRgba64::fromRgba64(0);  // the gradient's end
    bool operator==(const ImageKey &) const = default;
};

size_t qHash(const ImageKey &k, size_t seed = 0) {
    return qHashMulti(seed, int(k.kind), k.size.width(), k.size.height(), k.radius, k.blur, k.margin, k.strokeWidth,
                      quint64(k.color), quint64(k.color2));
}

QMutex imageCacheLock;  // paints may come from more than one render thread
QCache<ImageKey, QImage> &imageCache() {
    static QCache<ImageKey, QImage> cache(8 * 1024 * 1024);  // cost in bytes
    return cache;
}

QImage cachedImage(const ImageKey &key, const std::function<QImage()> &make) {
    {
        QMutexLocker lock(&imageCacheLock);
        if (const QImage *hit = imageCache().object(key))
            return *hit;
    }
    QImage made = make();
    QMutexLocker lock(&imageCacheLock);
    imageCache().insert(key, new QImage(made), std::max<qsizetype>(1, made.sizeInBytes()));
    return made;
}

// `item`'s node showing `img` at the image's own size from the item's top-left corner, as a
// painted item of that size would; a new texture only when the image changed.
QSGNode *imageNode(QQuickItem *item, QSGNode *oldNode, const QImage &img, qint64 *shown) {
    if (img.isNull() || !item->window()) {
        delete oldNode;
        *shown = 0;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = item->window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        *shown = 0;
    }
    if (*shown != img.cacheKey() || !node->texture()) {
        node->setTexture(item->window()->createTextureFromImage(img));
        *shown = img.cacheKey();
    }
    node->setRect(QRectF(QPointF(0, 0), QSizeF(img.size())));
    return node;
}

// A disc of `color`, 0.3 of its alpha at the centre to 0.5 at the rim, large enough to be
// scaled up to a wide button's diagonal without its edge showing steps.
QImage rippleImage(const QColor &color) {
    constexpr int side = 256;
    return cachedImage(ImageKey{ImageKey::Ripple, QSize(side, side), 0, 0, 0, 0, color.rgba64()}, [&] {
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(side / 2.0, side / 2.0);
        QRadialGradient g(centre, side / 2.0);
        QColor inner = color;
        inner.setAlphaF(0.3 * color.alphaF());
        QColor outer = color;
        outer.setAlphaF(0.5 * color.alphaF());
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(centre, side / 2.0, side / 2.0);
        return img;
    });
}

}  // namespace

GradientRect::GradientRect(QQuickItem *parent)
    : QQuickItem(parent), m_start(Theme::gradientStart()), m_end(Theme::gradientEnd()) {
    setFlag(ItemHasContents);
    connect(this, &GradientRect::changed, this, [this] { update(); });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QImage GradientRect::image() const {
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty())
        return {};
    return cachedImage(ImageKey{ImageKey::Gradient, size, m_radius, 0, 0, 0, m_start.rgba64(), m_end.rgba64()}, [&] {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const QRectF r(QPointF(0, 0), QSizeF(size));
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, m_start);
        g.setColorAt(1, m_end);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedPath(r, m_radius), g);
        return img;
    });
}

QSGNode *GradientRect::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) {
    return imageNode(this, oldNode, image(), &m_shown);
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

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &SoftShadow::changed, this, [this] { update(); });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
    auto shown = [this] {
        if (m_skipped && isVisible() && opacity() > 0)
            update();
    };
    connect(this, &QQuickItem::visibleChanged, this, shown);
    connect(this, &QQuickItem::opacityChanged, this, shown);
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) {
    // A hidden glow (a button at rest) would be blurred for nothing: leave it until it is shown.
    if (!isVisible() || opacity() <= 0) {
        m_skipped = true;
        return oldNode;
    }
    m_skipped = false;
    const QSize size = boundingRect().size().toSize();
    const int corner = cornerExtent();
    // Cut along each side that is long enough: a wide button's halo, too short to cut across,
    // is still a picture two corners wide rather than the whole width.
    const int span = 2 * corner + 1;
    const bool cutX = span <= size.width(), cutY = span <= size.height();
    const bool patched = cutX || cutY;
    if (oldNode && patched != m_patched) {
        delete oldNode;
        oldNode = nullptr;
        m_shown = 0;
    }
    m_patched = patched;
    if (!patched)
        return imageNode(this, oldNode, image(), &m_shown);
    const QSize patch(cutX ? span : size.width(), cutY ? span : size.height());
    return ninePatchNode(oldNode, picture(patch), cutX ? corner : -1, cutY ? corner : -1, size);
}

int SoftShadow::cornerExtent() const {
    // How far in from each side the picture can still see a corner: the margin, the corner's
    // curve, the stroke's half and the three box blurs' reach, plus a pixel of antialiasing.
    const int blurRadius = int(std::lround(m_blur / 2));
    return int(std::ceil(m_margin + std::max<qreal>(0, m_radius) + m_strokeWidth / 2)) + 3 * blurRadius + 2;
}

QImage SoftShadow::image() const {
    return picture(boundingRect().size().toSize());
}

QImage SoftShadow::picture(const QSize &size) const {
    if (size.isEmpty() || m_color.alpha() == 0)
        return {};
    // The blurred mask depends only on geometry; colour changes reuse it.
    ImageKey key{ImageKey::ShadowMask, size, m_radius, m_blur, m_margin, m_strokeWidth, QRgba64::fromRgba64(0)};
    const QImage mask = cachedImage(key, [&] {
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
        return mask;
    });
    key.kind = ImageKey::Shadow;
    key.color = m_color.rgba64();
    return cachedImage(key, [&] {
        QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(Qt::transparent);
        QPainter tp(&tinted);
        tp.drawImage(0, 0, mask);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), m_color);
        tp.end();
        return tinted;
    });
}

// Away from the corners every row of the picture along a side is the same, and the middle is
// one colour: a picture just two corners wide, its middle row and column stretched, shows
// the very same pixels as the whole one, at a fraction of its memory (a card's shadow is
// half a megabyte whole). A side too short to cut (`cornerX` or `cornerY` below 0) is shown
// whole: three pieces instead of nine.
QSGNode *SoftShadow::ninePatchNode(QSGNode *oldNode, const QImage &patch, int cornerX, int cornerY, const QSize &size) {
    if (patch.isNull() || !window()) {
        delete oldNode;
        m_shown = 0;
        return nullptr;
    }
    // Per axis, the pieces' source starts and lengths and where they go: the corner, the one
    // line stretched, the far corner; or the whole side.
    struct Cuts {
        int count, srcStart[3], srcLength[3], dstStart[3], dstLength[3];
    };
    const auto cuts = [](int c, int length) {
        if (c < 0)
            return Cuts{1, {0}, {length}, {0}, {length}};
        return Cuts{3, {0, c, c + 1}, {c, 1, c}, {0, c, length - c}, {c, length - 2 * c, c}};
    };
    const Cuts cols = cuts(cornerX, size.width()), rows = cuts(cornerY, size.height());
    const int pieces = cols.count * rows.count;
    QSGNode *node = oldNode;
    if (node && node->childCount() != pieces) {
        // A new set of pieces goes into a new node: Qt's software renderer places pieces added
        // under a node already shown without its item's position.
        delete node;
        node = nullptr;
    }
    if (!node || m_shown != patch.cacheKey()) {
        QSGTexture *texture = window()->createTextureFromImage(patch);
        if (node) {
            // A new picture (a glow widening with each step of a press) goes into the pieces
            // there are: a node added or removed makes the renderer rebuild every batch of the
            // window, on every step.
            for (QSGNode *child = node->firstChild(); child; child = child->nextSibling())
                static_cast<QSGImageNode *>(child)->setTexture(texture);  // its owner frees the old one
        } else {
            node = new QSGNode;
            for (int i = 0; i < pieces; ++i) {
                QSGImageNode *piece = window()->createImageNode();
                piece->setTexture(texture);
                piece->setOwnsTexture(i == 0);  // the first piece frees it, and goes last
                piece->setFiltering(QSGTexture::Nearest);
                node->prependChildNode(piece);
            }
        }
        m_shown = patch.cacheKey();
    }
    int i = 0;
    for (QSGNode *child = node->firstChild(); child; child = child->nextSibling(), ++i) {
        auto *piece = static_cast<QSGImageNode *>(child);
        const int col = i % cols.count, row = i / cols.count;
        piece->setSourceRect(QRectF(cols.srcStart[col], rows.srcStart[row], cols.srcLength[col], rows.srcLength[row]));
        piece->setRect(QRectF(cols.dstStart[col], rows.dstStart[row], cols.dstLength[col], rows.dstLength[row]));
    }
    return node;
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

QSGNode *PressOverlay::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) {
    // The scene graph asks a hidden item for its node too, when it enters the window: at rest
    // the overlay keeps no picture (and its copy) of a button it does not draw.
    if (!isVisible()) {
        delete oldNode;
        return nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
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
        // The ripple is one picture per colour, scaled and faded. A gradient filled at each
        // step's opacity would leave a table in Qt's gradient cache for every opacity the fade
        // passes through.
        p->setOpacity(std::clamp(m_rippleOpacity, 0.0, 1.0));
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QRectF(r.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)),
                     rippleImage(m_rippleColor));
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
