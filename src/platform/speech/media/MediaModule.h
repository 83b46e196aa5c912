#pragma once
// The interface of the Qt Multimedia module (QtMedia.cpp), loaded by Microphone.cpp on first
// use.
#include "platform/speech/Microphone.h"

#include <QtPlugin>
#include <memory>

namespace platform {

class MediaModule {
public:
    virtual ~MediaModule() = default;
    virtual std::unique_ptr<Microphone> makeMicrophone() = 0;
};

}  // namespace platform

Q_DECLARE_INTERFACE(platform::MediaModule, "app.brimlow.MediaModule/1")
