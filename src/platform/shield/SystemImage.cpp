#include <ManagedSettingsUI/SystemImage.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

namespace managedsettingsui {

namespace {

Q_LOGGING_CATEGORY(lcShield, "brimlow.shield")

QMutex &stateMutex() {
    static QMutex mutex;
    return mutex;
}

SystemImage::Lookup &lookupOverride() {
    static SystemImage::Lookup lookup;
    return lookup;
}

// The embedded symbol font, registered with the application's font database on first use.
// Empty when there is no GUI application to register it with, or when it fails to load.
struct SymbolFont {
    QString family;
    QRawFont raw;
};

const SymbolFont *symbolFont() {
    static SymbolFont font;
    static bool tried = false;
    if (!tried) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return nullptr;  // try again once there is one
        tried = true;
        const QString path = QStringLiteral(":/managedsettingsui/materialdesignicons.ttf");
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            font.family = families.first();
            font.raw = QRawFont::fromFont(QFont(font.family, 64));
        } else {
            qCWarning(lcShield, "Symbol font could not be loaded; symbol images are unavailable");
        }
    }
    return font.family.isEmpty() ? nullptr : &font;
}

}  // namespace

std::optional<char32_t> SystemImage::builtInGlyph(const QString &name) {
    // The symbol names the shield uses, as Material Design Icons 7 code points.
    static const QHash<QString, char32_t> table = {
        {QStringLiteral("lock.fill"), 0xF033E},  // mdi "lock"
    };
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

void SystemImage::setLookup(Lookup lookup) {
    QMutexLocker locker(&stateMutex());
    lookupOverride() = std::move(lookup);
}

std::optional<SystemImage> SystemImage::named(const QString &name) {
    QMutexLocker locker(&stateMutex());
    const std::optional<char32_t> glyph = lookupOverride() ? lookupOverride()(name) : builtInGlyph(name);
    if (!glyph)
        return std::nullopt;
    const SymbolFont *font = symbolFont();
    if (!font || !font->raw.supportsCharacter(*glyph))
        return std::nullopt;
    return SystemImage(name, *glyph);
}

SystemImage SystemImage::withTintColor(const QColor &color, RenderingMode mode) const {
    SystemImage copy = *this;
    copy.m_tint = color;
    copy.m_mode = mode;
    return copy;
}

QColor SystemImage::effectiveColor(const QColor &viewTint) const {
    // A template image takes the colour of the view showing it; a tinted one keeps its own.
    if (m_tint && m_mode != RenderingMode::alwaysTemplate)
        return *m_tint;
    return viewTint;
}

QImage SystemImage::render(int side, const QColor &viewTint) const {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const SymbolFont *font = nullptr;
    {
        QMutexLocker locker(&stateMutex());
        font = symbolFont();
    }
    if (!font || side <= 0)
        return image;
    // Fit the glyph's own outline into the square: icon fonts place glyphs unevenly in the
    // line box, so text layout would not centre them.
    QFont qfont(font->family);
    qfont.setPixelSize(side);
    QPainterPath path;
    path.addText(0, 0, qfont, QString::fromUcs4(&m_glyph, 1));
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return image;
    const qreal scale = side / qMax(bounds.width(), bounds.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(path, effectiveColor(viewTint));
    return image;
}

}  // namespace managedsettingsui
