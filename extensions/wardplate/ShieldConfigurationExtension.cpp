#include "ShieldConfigurationExtension.h"

using namespace managedsettingsui;

// The item never matters: every request gets the same shield.
ShieldConfiguration ShieldConfigurationExtension::configuration(const Application &) {
    return lockedScreen();
}

ShieldConfiguration ShieldConfigurationExtension::configuration(const Application &, const ActivityCategory &) {
    return lockedScreen();
}

ShieldConfiguration ShieldConfigurationExtension::configuration(const WebDomain &) {
    return lockedScreen();
}

ShieldConfiguration ShieldConfigurationExtension::configuration(const WebDomain &, const ActivityCategory &) {
    return lockedScreen();
}

ShieldConfiguration ShieldConfigurationExtension::lockedScreen() {
    // Our own copies of the app's background, muted text and accent colours: the extension
    // links none of the app's code, so a palette change there does not reach the shield.
    const QColor backdrop = color(14 / 255.0, 17 / 255.0, 23 / 255.0, 0.97);
    const QColor subtitleGrey = color(154 / 255.0, 164 / 255.0, 181 / 255.0, 1);
    const QColor accent = color(112 / 255.0, 144 / 255.0, 255 / 255.0, 1);
    const QColor white = color(1, 1, 1, 1);

    std::optional<SystemImage> icon;
    if (const std::optional<SystemImage> lock = SystemImage::named(QStringLiteral("lock.fill")))
        icon = lock->withTintColor(accent, SystemImage::RenderingMode::alwaysOriginal);

    ShieldConfiguration config;
    config.backgroundBlurStyle = BlurStyle::systemUltraThinMaterialDark;
    config.backgroundColor = backdrop;
    config.icon = icon;
    config.title = ShieldConfiguration::Label{QStringLiteral("Locked. Tacklewise."), white};
    config.subtitle = ShieldConfiguration::Label{
        QStringLiteral("Open Steadfell, roll today's problem and show proof to unlock your apps."), subtitleGrey};
    config.primaryButtonLabel = ShieldConfiguration::Label{QStringLiteral("OK, I'll do it"), white};
    config.primaryButtonBackgroundColor = accent;
    config.secondaryButtonLabel = std::nullopt;
    return config;
}
