/*
 * Draws a shield in logical units, whatever the device pixel ratio. renderShield makes an image
 * and hands a painter to paintShield, which lays down a made-up app screen, the blur, the tint and
 * the backdrop colour, then puts icon, texts and buttons into the rectangles that layoutShield
 * works out. Measuring and painting share the same font helpers and wrap flags, and must keep
 * doing so, or text would no longer fit the height reserved for it. No state is kept between
 * calls.
 */
#include "ShieldRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace managedsettingsui::host {

namespace {

constexpr qreal kSideMargin = 28;
constexpr qreal kTextMargin = 36;
constexpr qreal kIconSide = 64;
constexpr qreal kIconGap = 22;
constexpr qreal kTitleGap = 10;
constexpr qreal kButtonHeight = 52;
constexpr qreal kButtonRadius = 14;
constexpr qreal kHomeIndicatorInset = 34;
constexpr qreal kButtonBottomGap = 24;
constexpr qreal kSecondaryHeight = 44;

QFont font(qreal pixelSize, QFont::Weight weight) {
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(weight);
    return f;
}

QFont titleFont() { return font(22, QFont::Bold); }
QFont subtitleFont() { return font(16, QFont::Normal); }
QFont buttonFont() { return font(17, QFont::DemiBold); }

// Only the width limits the text: 10000 is simply more height than wrapped lines are expected to
// need, so the result is the height after wrapping. The flags must match those drawText uses in
// paintShield.
qreal textHeight(const QFont &f, qreal width, const QString &text) {
    return QFontMetricsF(f).boundingRect(QRectF(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap, text).height();
}

// Stand-in for the covered app's screen: neutral tiles, so the material and the backdrop's
// 3 % of transparency have something to show through.
QImage coveredScreen(const QSizeF &size) {
    // One pixel per logical unit, even for a denser device; paintShield stretches the picture over
    // the area.
    QImage screen(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(58, 62, 70));
    QPainter p(&screen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    static const QColor tiles[] = {QColor(150, 156, 166), QColor(96, 104, 118), QColor(186, 180, 168),
                                   QColor(120, 134, 150), QColor(200, 204, 210), QColor(84, 90, 98)};
    // Four tiles and five equal gaps fill the width: at 390 wide, (390 - 248) / 5 gives gaps of
    // 28.4.
    const qreal tile = 62, gapX = (size.width() - 4 * tile) / 5, top = 76, gapY = 30;
    int n = 0;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Shifts the colours from row to row: row 0 takes indices 0, 5, 4, 3 and row 1 takes
            // 3, 2, 1, 0.
            p.setBrush(tiles[(n++ * 5 + row) % 6]);
            p.drawRoundedRect(QRectF(gapX + col * (tile + gapX), top + row * (tile + gapY), tile, tile), 15, 15);
        }
    }
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(12, size.height() - 110, size.width() - 24, 92), 30, 30);
    return screen;
}

// A larger factor blurs more. With 14, a 390 x 844 image shrinks to 27 x 60, grows to 54 x 120 and
// then returns to its full size. The lower bound of 1 keeps a tiny image from being scaled to an
// empty one.
QImage blurred(const QImage &image, int factor) {
    // Scaling down and back up smoothly twice is a cheap, even blur.
    const QSize small(qMax(1, image.width() / factor), qMax(1, image.height() / factor));
    QImage out = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = out.scaled(small * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QColor materialTint(std::optional<BlurStyle> style) {
    if (!style)
        return Qt::transparent;
    // There is no default case, so a compiler can warn when a BlurStyle is added without a tint.
    // The four system materials differ only in alpha, from 90 up to 215.
    switch (*style) {
    case BlurStyle::systemUltraThinMaterialDark:
        return QColor(16, 16, 20, 90);
    case BlurStyle::systemThinMaterialDark:
        return QColor(16, 16, 20, 140);
    case BlurStyle::systemMaterialDark:
        return QColor(16, 16, 20, 180);
    case BlurStyle::systemThickMaterialDark:
        return QColor(16, 16, 20, 215);
    case BlurStyle::dark:
        return QColor(0, 0, 0, 150);
    }
    return Qt::transparent;
}

// Rectangles of absent parts stay empty. At 844 high the buttons end at 786: a secondary button
// spans 742 to 786 and pushes the primary one up to 682 to 734; without it the primary button
// takes 734 to 786.
ShieldLayout layoutShield(const ShieldConfiguration &config, const QSizeF &size) {
    ShieldLayout layout;
    const qreal textWidth = size.width() - 2 * kTextMargin;

    // Buttons stack up from the bottom, above the home indicator.
    qreal bottom = size.height() - kHomeIndicatorInset - kButtonBottomGap;
    if (config.secondaryButtonLabel) {
        layout.secondaryButton = QRectF(kSideMargin, bottom - kSecondaryHeight, size.width() - 2 * kSideMargin, kSecondaryHeight);
        bottom = layout.secondaryButton.top() - 8;
    }
    if (config.primaryButtonLabel)
        layout.primaryButton = QRectF(kSideMargin, bottom - kButtonHeight, size.width() - 2 * kSideMargin, kButtonHeight);

    // Icon, title and subtitle form one block centred a little above the middle.
    const qreal titleHeight = config.title ? textHeight(titleFont(), textWidth, config.title->text) : 0;
    const qreal subtitleHeight = config.subtitle ? textHeight(subtitleFont(), textWidth, config.subtitle->text) : 0;
    // The full height must be known before the first part is placed. A gap counts only when
    // something stands above it: an icon and a title 27 high give 64 + 22 + 27 = 113, so at 844
    // high the block starts at 354.48 - 56.5 = 297.98.
    qreal blockHeight = 0;
    if (config.icon)
        blockHeight += kIconSide;
    if (config.title)
        blockHeight += (blockHeight > 0 ? kIconGap : 0) + titleHeight;
    if (config.subtitle)
        blockHeight += (blockHeight > 0 ? kTitleGap : 0) + subtitleHeight;
    qreal y = size.height() * 0.42 - blockHeight / 2;
    // The steps below repeat the gaps counted above; a gap added after the last part moves
    // nothing, as no rectangle follows it.
    if (config.icon) {
        layout.icon = QRectF((size.width() - kIconSide) / 2, y, kIconSide, kIconSide);
        y += kIconSide + kIconGap;
    }
    if (config.title) {
        layout.title = QRectF(kTextMargin, y, textWidth, titleHeight);
        y += titleHeight + kTitleGap;
    }
    if (config.subtitle)
        layout.subtitle = QRectF(kTextMargin, y, textWidth, subtitleHeight);
    return layout;
}

// Paints from the origin of the painter's own coordinates. The save and restore pair gives the
// caller back its pen, font and render hints.
void paintShield(QPainter &painter, const QSizeF &size, const ShieldConfiguration &config) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), size);

    // The covered screen, blurred under the material; the backdrop colour goes on top.
    QImage screen = coveredScreen(size);
    if (config.backgroundBlurStyle)
        screen = blurred(screen, 14);
    painter.drawImage(area, screen);
    // Without a blur style the tint is fully transparent and this fill changes nothing.
    painter.fillRect(area, materialTint(config.backgroundBlurStyle));
    if (config.backgroundColor)
        painter.fillRect(area, *config.backgroundColor);

    const ShieldLayout layout = layoutShield(config, size);
    if (config.icon) {
        // The icon is rendered in device pixels and drawn into a rectangle in logical units, so it
        // stays sharp: at a ratio of 2, 64 units become 128 pixels.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const int side = qRound(layout.icon.width() * dpr);
        painter.drawImage(layout.icon, config.icon->render(side, Qt::white));
    }
    const auto drawText = [&painter](const QRectF &rect, const QFont &f, const ShieldConfiguration::Label &label) {
        painter.setFont(f);
        painter.setPen(label.color);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label.text);
    };
    if (config.title)
        drawText(layout.title, titleFont(), *config.title);
    if (config.subtitle)
        drawText(layout.subtitle, subtitleFont(), *config.subtitle);
    if (config.primaryButtonLabel) {
        QPainterPath button;
        button.addRoundedRect(layout.primaryButton, kButtonRadius, kButtonRadius);
        // The grey stands in when the configuration names no button colour; the background is
        // drawn only together with a label.
        painter.fillPath(button, config.primaryButtonBackgroundColor.value_or(QColor(72, 72, 78)));
        painter.setFont(buttonFont());
        painter.setPen(config.primaryButtonLabel->color);
        painter.drawText(layout.primaryButton, Qt::AlignCenter, config.primaryButtonLabel->text);
    }
    if (config.secondaryButtonLabel) {
        painter.setFont(buttonFont());
        painter.setPen(config.secondaryButtonLabel->color);
        painter.drawText(layout.secondaryButton, Qt::AlignCenter, config.secondaryButtonLabel->text);
    }
    painter.restore();
}

// The size is in logical units and the image in pixels: 390 x 844 at a ratio of 2 makes 780 x
// 1688. The ratio must be set before the painter opens, so that paintShield can keep working in
// logical units.
QImage renderShield(const ShieldConfiguration &config, QSize size, qreal devicePixelRatio) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised memory, so it is filled before anything is blended onto it.
    image.fill(Qt::black);
    QPainter painter(&image);
    paintShield(painter, QSizeF(size), config);
    // Painting ends here so that no painter is still active on the image when it is returned.
    painter.end();
    return image;
}

}  // namespace managedsettingsui::host
