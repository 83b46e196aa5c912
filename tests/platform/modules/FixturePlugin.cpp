#include "FixtureModules.h"

#include <QObject>

class FixturePlugin : public QObject, public FixtureModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.test.FixtureModule/1")
    Q_INTERFACES(FixtureModule)

public:
    QString name() const override { return QStringLiteral("fixture"); }
};

#include "FixturePlugin.moc"
