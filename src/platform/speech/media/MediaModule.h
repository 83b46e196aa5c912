#pragma once
// The interface of the Qt Multimedia module (QtMedia.cpp), loaded by Microphone.cpp on first
// use.
#include "problems/Microphone.h"

#include <QtPlugin>
#include <memory>

namespace problems {

class MediaModule {
public:
    virtual ~MediaModule() = default;
    virtual std::unique_ptr<Microphone> makeMicrophone() = 0;
    virtual bool hasCamera() = 0;
};

}  // namespace problems

Q_DECLARE_INTERFACE(problems::MediaModule, "app.brimlow.MediaModule/1")
