#pragma once
// Two interfaces for the module loader's test, each with a module of its own.
#include <QString>
#include <QtPlugin>

class FixtureModule {
public:
    virtual ~FixtureModule() = default;
    virtual QString name() const = 0;
};

class OtherModule {
public:
    virtual ~OtherModule() = default;
    virtual int answer() const = 0;
};

Q_DECLARE_INTERFACE(FixtureModule, "app.brimlow.test.FixtureModule/1")
Q_DECLARE_INTERFACE(OtherModule, "app.brimlow.test.OtherModule/1")
