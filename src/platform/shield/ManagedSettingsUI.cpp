/*
 * Builds colours from floating-point components and supplies the default shield data source. Its
 * four configuration overloads, for an application or web domain with or without a category,
 * ignore their arguments and return a value-initialised ShieldConfiguration, so nothing here
 * depends on state or call order.
 */
#include <ManagedSettingsUI/ManagedSettingsUI.h>

namespace managedsettingsui {

// Components run from 0.0 to 1.0, not 0 to 255: color(1, 0, 0, 0.5) is half-transparent red.
QColor color(double red, double green, double blue, double alpha) {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

ShieldConfigurationDataSource::ShieldConfigurationDataSource(QObject *parent) : QObject(parent) {}

ShieldConfigurationDataSource::~ShieldConfigurationDataSource() = default;

ShieldConfiguration ShieldConfigurationDataSource::configuration(const Application &) {
    return {};
}

ShieldConfiguration ShieldConfigurationDataSource::configuration(const Application &,
                                                                 const ActivityCategory &) {
    return {};
}

ShieldConfiguration ShieldConfigurationDataSource::configuration(const WebDomain &) {
    return {};
}

ShieldConfiguration ShieldConfigurationDataSource::configuration(const WebDomain &,
                                                                 const ActivityCategory &) {
    return {};
}

}  // namespace managedsettingsui
