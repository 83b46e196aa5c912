// Qt Multimedia's cameras, asked through the class's static list: a QMediaDevices object (or
// QML's MediaDevices) would also start the audio devices, and with them a connection to the
// sound server, which a camera check has no use for.
#include "platform/desktop/media/CamerasModule.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QObject>

class Cameras : public QObject, public platform::CamerasModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.CamerasModule/1")
    Q_INTERFACES(platform::CamerasModule)

public:
    bool cameraPresent() override { return !QMediaDevices::videoInputs().isEmpty(); }
};

#include "Cameras.moc"
