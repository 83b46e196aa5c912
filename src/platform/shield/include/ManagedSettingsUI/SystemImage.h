#pragma once
// The system's symbol images, drawn from the Material Design Icons font that this library
// embeds. A name the symbol set does not know gives no image, as on the phone.
#include <ManagedSettingsUI/Export.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace managedsettingsui {

class MANAGEDSETTINGSUI_EXPORT SystemImage {
public:
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

    // The named symbol, or nothing when the symbol set lacks it or its font cannot be used
    // (no GUI application, font missing).
    static std::optional<SystemImage> named(const QString &name);

    // A copy drawn in `color`; with alwaysOriginal the colour survives any tint of the view
    // that shows it.
    SystemImage withTintColor(const QColor &color, RenderingMode mode) const;

    QString name() const { return m_name; }
    char32_t glyph() const { return m_glyph; }
    std::optional<QColor> tintColor() const { return m_tint; }
    RenderingMode renderingMode() const { return m_mode; }

    // The colour the symbol is drawn in when the view showing it tints with `viewTint`.
    QColor effectiveColor(const QColor &viewTint) const;
    // The symbol centred in a transparent square of `side` pixels.
    QImage render(int side, const QColor &viewTint = Qt::white) const;

    bool operator==(const SystemImage &) const = default;

    // Which glyph a symbol name maps to. Tests replace it to play a system whose symbol set
    // differs; an empty function restores the built-in table.
    using Lookup = std::function<std::optional<char32_t>(const QString &name)>;
    static void setLookup(Lookup lookup);
    static std::optional<char32_t> builtInGlyph(const QString &name);

private:
    SystemImage(QString name, char32_t glyph) : m_name(std::move(name)), m_glyph(glyph) {}

    QString m_name;
    char32_t m_glyph = 0;
    std::optional<QColor> m_tint;
    RenderingMode m_mode = RenderingMode::automatic;
};

}  // namespace managedsettingsui
