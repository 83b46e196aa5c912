/*
 * Builds a Qt plugin that offers the OtherModule interface and answers 42.
 */
#include "FixtureModules.h"

#include <QObject>

class OtherPlugin : public QObject, public OtherModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.test.OtherModule/1")
    Q_INTERFACES(OtherModule)

public:
    int answer() const override { return 42; }
};

#include "OtherPlugin.moc"
