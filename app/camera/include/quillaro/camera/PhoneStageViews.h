#pragma once

class QWidget;

namespace quillaro {

class PhoneCameraSource;
class PhoneLinkSource;
class Recorder;

// Makes the phone side's own views that the camera pane places: behind the phone picture the
// placeholder that says why none shows, the live preview, and the phone camera's setting rows.
// Each view follows the phone by itself.
class PhoneStageViews {
public:
    virtual ~PhoneStageViews() = default;
    virtual QWidget* placeholder(QWidget* parent) = 0;
    virtual QWidget* preview(QWidget* parent) = 0;
    // Locked while the recorder records.
    virtual QWidget* cameraRows(Recorder& recorder, QWidget* parent) = 0;
};

// The phone side as the camera views take it; any of them may be missing while no phone link
// runs, and then no phone is offered.
struct PhoneSide {
    PhoneCameraSource* camera = nullptr;
    PhoneLinkSource* link = nullptr;
    PhoneStageViews* views = nullptr;
};

}  // namespace quillaro
