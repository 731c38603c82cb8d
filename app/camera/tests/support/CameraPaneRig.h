#pragma once

// The camera views over the takes tests' rig: the real camera feed on GStreamer test pictures, the
// real recorder, session and take controller, the settings in the rig's own user-defaults file,
// and the fake phone side; the choosers answer what the test says.

#include <QApplication>

#include <memory>
#include <optional>
#include <string>

#include "TakeTestSupport.h"
#include "quillaro/camera/CameraPane.h"
#include "quillaro/platform/Json.h"
#include "support/FakePhoneSide.h"

namespace quillaro::test {

struct CameraPaneRig : TakeRig {
    CameraPaneRig() {
        // The colour bars, so that a picture shows wherever it lies.
        cameras->remove("cam");
        cameras->add(testCamera("cam", {rawFormat(320, 180, {30})}, true, testSource({{"pattern", "smpte"}})));
        settings.setRecordingMode(RecordingMode::cameraAndSound);
        make();
    }
    ~CameraPaneRig() {
        pane.reset();
        QApplication::processEvents();
    }

    // The choosers' answers, and how often each was opened.
    std::optional<std::string> imageAnswer;
    std::optional<QColor> colourAnswer;
    int imagesAsked = 0;
    int coloursAsked = 0;

    BackgroundChoosers choosers() {
        return {[this](QWidget*) {
                    ++imagesAsked;
                    return imageAnswer;
                },
                [this](const QColor&, QWidget*) {
                    ++coloursAsked;
                    return colourAnswer;
                }};
    }

    // The pane as the host makes it: the editor's detaches and closes, the window's docks and
    // closes (detached off, then the camera).
    CameraPane& open(CameraHost host, QSize size = {320, 1100}) {
        CameraPane::Actions actions;
        if (host == CameraHost::editor) {
            actions.detach = [this] { settings.setCameraDetached(true); };
            actions.close = [this] { settings.setShowCamera(false); };
        } else {
            actions.dock = [this] { settings.setCameraDetached(false); };
            actions.close = [this] {
                settings.setCameraDetached(false);
                settings.setShowCamera(false);
            };
        }
        pane = std::make_unique<CameraPane>(session, camera, settings, recorder, *controller, host, actions,
                                            phoneSide.side(), services());
        pane->resize(size);
        pane->show();
        QApplication::processEvents();
        return *pane;
    }

    CameraPane::Services services() {
        return {RecordingControls::Services{FileReveal(), hands.timeline, hands.clock}, choosers()};
    }

    // The feed's preview has reached the screen.
    bool pictureArrives() {
        return eventually([&] { return camera.isRunning(); }, 20);
    }

    Json stored() {
        settings.flush();
        std::ifstream in(defaults.path());
        return in ? Json::parse(in) : Json::object();
    }

    FakePhoneSide phoneSide;
    std::unique_ptr<CameraPane> pane;
};

}  // namespace quillaro::test
