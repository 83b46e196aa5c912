#pragma once
// How the system draws a shield configuration over a covered item: the item's screen blurred
// under the configured material, the backdrop colour over it, then icon, title, subtitle and
// buttons.
#include <ManagedSettingsUI/ManagedSettingsUI.h>

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace managedsettingsui::host {

// The phone's screen in points.
inline constexpr QSize kScreenSize{390, 844};

struct ShieldLayout {
    QRectF icon;             // empty without an icon
    QRectF title;            // empty without a title
    QRectF subtitle;         // empty without a subtitle
    QRectF primaryButton;    // empty without a primary button label
    QRectF secondaryButton;  // empty without a secondary button label
};

ShieldLayout layoutShield(const ShieldConfiguration &config, const QSizeF &size);

// The tint the blur material lays over the blurred screen (none when no style is set).
QColor materialTint(std::optional<BlurStyle> style);

void paintShield(QPainter &painter, const QSizeF &size, const ShieldConfiguration &config);
QImage renderShield(const ShieldConfiguration &config, QSize size = kScreenSize, qreal devicePixelRatio = 1);

}  // namespace managedsettingsui::host
