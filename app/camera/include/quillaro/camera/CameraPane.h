#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/camera/BackgroundControl.h"
#include "quillaro/camera/CameraPaneRules.h"
#include "quillaro/camera/PhoneStageViews.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/takes/RecordingControls.h"

class QScrollArea;

namespace quillaro {

class CameraFeed;
class CameraSection;
class ClapToggle;
class CuelineSession;
class CuelineSettings;
class KitLabel;
class PaneHeader;
class PaneHeaderButton;
class SwitchRow;
class TakeController;

// The rounded, 97:75 frame the pane's stage sits in; it takes the width it is given. A new stage
// fades in over the one it replaces, which goes once it is covered.
class StageFrame : public QWidget {
    Q_OBJECT
public:
    explicit StageFrame(QWidget* parent = nullptr);
    // Replaces the stage shown.
    void setStage(QWidget* stage);
    QWidget* stage() const { return stage_; }
    // The stage being faded out, until it is covered.
    QWidget* leaving() const { return leaving_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr double cornerRadius = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void dropLeaving();

    QWidget* stage_ = nullptr;
    QWidget* leaving_ = nullptr;
    QWidget* corners_;
    MotionValue fade_;
};

// The camera pane, beside the script or alone in the camera window: a header with the host's
// buttons, the stage (the computer's camera, the phone's picture, or the hidden-preview stage),
// the camera settings and the take options, in a column that scrolls. It keeps nothing of its
// own: it reads and writes the settings and drives the feed and the take.
class CameraPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> detach;  // the editor's
        std::function<void()> dock;    // the window's
        std::function<void()> close;
    };
    struct Services {
        RecordingControls::Services recording;
        BackgroundChoosers choosers = BackgroundChoosers::dialogs();
    };

    CameraPane(CuelineSession& session, CameraFeed& feed, CuelineSettings& settings, Recorder& recorder,
               TakeController& take, CameraHost host, Actions actions, PhoneSide phone, Services services,
               QWidget* parent = nullptr);

    PaneHeader* header() const { return header_; }
    // The header's buttons as they stand, left to right.
    std::vector<PaneHeaderButton*> headerButtons() const;
    CameraStageKind stageKind() const { return stageKind_; }
    StageFrame* stageFrame() const { return frame_; }
    KitLabel* noCameraCaption() const { return caption_; }
    CameraSection* section() const { return section_; }
    SwitchRow* hidePreviewSwitch() const { return hidePreview_; }
    ClapToggle* clapToggle() const { return clap_; }
    RecordingControls* recordingControls() const { return controls_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshHeader();
    void refreshStage();
    void refreshCaption();
    void act(CameraHeaderButton::Action action);

    CuelineSession& session_;
    CameraFeed& feed_;
    CuelineSettings& settings_;
    Recorder& recorder_;
    TakeController& take_;
    CameraHost host_;
    Actions actions_;
    PhoneSide phone_;
    PaneHeader* header_;
    std::vector<std::pair<CameraHeaderButton, PaneHeaderButton*>> buttons_;
    QScrollArea* scroll_;
    StageFrame* frame_;
    std::optional<CameraStageKind> shownStage_;
    CameraStageKind stageKind_ = CameraStageKind::computerCamera;
    KitLabel* caption_;
    CameraSection* section_;
    SwitchRow* hidePreview_;
    ClapToggle* clap_;
    RecordingControls* controls_;
};

}  // namespace quillaro
