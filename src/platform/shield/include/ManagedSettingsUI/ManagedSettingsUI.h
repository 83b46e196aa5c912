#pragma once
// Our stand-in for the Screen Time shield framework: the items a shield covers, the shield's
// look, and the data source that a shield-configuration extension implements. Linux has no
// Screen Time, so the shield viewer (host/) plays the system: it loads the extension and draws
// what it answers. This library links only QtCore and QtGui, so an extension built on it needs
// none of the app's code.
#include <ManagedSettingsUI/Export.h>
#include <ManagedSettingsUI/SystemImage.h>

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

namespace managedsettingsui {

// Opaque tokens: the system never tells an extension which app, domain or category it is.
struct ApplicationToken {
    QByteArray data;
    bool operator==(const ApplicationToken &) const = default;
};
struct WebDomainToken {
    QByteArray data;
    bool operator==(const WebDomainToken &) const = default;
};
struct ActivityCategoryToken {
    QByteArray data;
    bool operator==(const ActivityCategoryToken &) const = default;
};

struct Application {
    std::optional<ApplicationToken> token;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedDisplayName;
    bool operator==(const Application &) const = default;
};

struct WebDomain {
    std::optional<WebDomainToken> token;
    std::optional<QString> domain;
    bool operator==(const WebDomain &) const = default;
};

struct ActivityCategory {
    std::optional<ActivityCategoryToken> token;
    std::optional<QString> localizedDisplayName;
    bool operator==(const ActivityCategory &) const = default;
};

// The materials the system can blur a shield's backdrop with.
enum class BlurStyle {
    dark,
    systemUltraThinMaterialDark,
    systemThinMaterialDark,
    systemMaterialDark,
    systemThickMaterialDark,
};

// What a shield looks like. Every field is optional; the system draws its default for an
// absent one, and an absent secondary button label means there is no second button.
struct MANAGEDSETTINGSUI_EXPORT ShieldConfiguration {
    struct Label {
        QString text;
        QColor color;
        bool operator==(const Label &) const = default;
    };

    std::optional<BlurStyle> backgroundBlurStyle;
    std::optional<QColor> backgroundColor;
    std::optional<SystemImage> icon;
    std::optional<Label> title;
    std::optional<Label> subtitle;
    std::optional<Label> primaryButtonLabel;
    std::optional<QColor> primaryButtonBackgroundColor;
    std::optional<Label> secondaryButtonLabel;

    bool operator==(const ShieldConfiguration &) const = default;
};

// A colour from components on the 0...1 scale, as the platform's colour initialiser takes them.
MANAGEDSETTINGSUI_EXPORT QColor color(double red, double green, double blue, double alpha);

// Base class of an extension's principal class. The system creates the principal object with
// its plain constructor and asks one of these whenever it covers an item; each answers the
// system's default shield unless overridden.
class MANAGEDSETTINGSUI_EXPORT ShieldConfigurationDataSource : public QObject {
    Q_OBJECT
public:
    explicit ShieldConfigurationDataSource(QObject *parent = nullptr);
    ~ShieldConfigurationDataSource() override;

    virtual ShieldConfiguration configuration(const Application &application);
    virtual ShieldConfiguration configuration(const Application &application,
                                              const ActivityCategory &category);
    virtual ShieldConfiguration configuration(const WebDomain &webDomain);
    virtual ShieldConfiguration configuration(const WebDomain &webDomain,
                                              const ActivityCategory &category);
};

// Plugin interface id every shield-configuration extension declares in Q_PLUGIN_METADATA, and
// the extension point its Info.plist names.
inline constexpr char kShieldConfigurationIid[] =
    "app.brimlow.ManagedSettingsUI.ShieldConfigurationDataSource/1.0";
inline constexpr char kShieldConfigurationExtensionPoint[] =
    "com.apple.ManagedSettingsUI.shield-configuration-service";

}  // namespace managedsettingsui
