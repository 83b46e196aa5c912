#pragma once
// The interface of the cameras module (Cameras.cpp): Qt Multimedia's camera list, in a module
// of its own so that Qt Multimedia loads only with the media warm-up or the first camera check
// (MediaLibraries.h).
#include <QtPlugin>

namespace platform {

class CamerasModule {
public:
    virtual ~CamerasModule() = default;
    // Whether a camera is attached. Starts Qt Multimedia's backend (its codecs, the cameras)
    // but not its audio service, which would connect to the sound server; call on the GUI
    // thread, where the backend's objects then live.
    virtual bool cameraPresent() = 0;
};

}  // namespace platform

Q_DECLARE_INTERFACE(platform::CamerasModule, "app.brimlow.CamerasModule/1")
