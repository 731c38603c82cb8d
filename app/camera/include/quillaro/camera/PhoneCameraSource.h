#pragma once

#include <QObject>

#include "quillaro/link/RemoteCamera.h"

namespace quillaro {

// What the camera pane reads of the paired phone's camera: its model as the phone reports it, and
// whether its live preview shows and how far that picture is turned. The phone link's control
// implements it; main thread only.
class PhoneCameraSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const RemoteCamera& camera() const = 0;
    // Preview pictures arrive and are shown.
    virtual bool previewShowing() const = 0;
    // Whole degrees by which the preview picture is turned.
    virtual int previewRotation() const = 0;

signals:
    void cameraChanged();
    void previewChanged();
};

}  // namespace quillaro
