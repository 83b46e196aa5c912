#pragma once
// Wardplate's principal class: the one fixed shield drawn over every shielded app, category
// and web domain, sending the user back to the app. Holds no state, reads no shared data.
#include <ManagedSettingsUI/ManagedSettingsUI.h>

class ShieldConfigurationExtension : public managedsettingsui::ShieldConfigurationDataSource {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.ManagedSettingsUI.ShieldConfigurationDataSource/1.0" FILE "Wardplate.json")

public:
    ShieldConfigurationExtension() = default;

    managedsettingsui::ShieldConfiguration configuration(const managedsettingsui::Application &application) override;
    managedsettingsui::ShieldConfiguration configuration(const managedsettingsui::Application &application,
                                                         const managedsettingsui::ActivityCategory &category) override;
    managedsettingsui::ShieldConfiguration configuration(const managedsettingsui::WebDomain &webDomain) override;
    managedsettingsui::ShieldConfiguration configuration(const managedsettingsui::WebDomain &webDomain,
                                                         const managedsettingsui::ActivityCategory &category) override;

private:
    static managedsettingsui::ShieldConfiguration lockedScreen();
};
