#include "FixtureModules.h"

#include <QObject>

// The name the module answers with, so a test can tell which file it came from.
#ifndef FIXTURE_NAME
#define FIXTURE_NAME "fixture"
#endif

class FixturePlugin : public QObject, public FixtureModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.test.FixtureModule/1")
    Q_INTERFACES(FixtureModule)

public:
    QString name() const override { return QStringLiteral(FIXTURE_NAME); }
};

#include "FixturePlugin.moc"
