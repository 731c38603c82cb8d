/*
 * Builds the camera pane: a header of buttons above a scroll column that holds the stage, a
 * caption and the settings rows. The pane listens to the take and the settings, asks
 * CameraPaneRules what should show, and updates the header, stage or caption to match. A new kind
 * of stage means a new stage widget, which StageFrame takes as its child and fades in over the one
 * leaving. Framing changes in the settings are passed on to the feed from here, and so is the
 * start of the camera when the pane comes on screen.
 */
#include "quillaro/camera/CameraPane.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "quillaro/camera/CameraSection.h"
#include "quillaro/camera/CameraStage.h"
#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/ClapToggle.h"
#include "quillaro/camera/PhoneStage.h"
#include "quillaro/camera/PreviewHiddenStage.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/PaneScrollColumn.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

namespace {

// Paints the pane's colour outside the stage's rounded rectangle, so the stage reads as clipped
// to it; the pointer passes through.
class StageCorners : public QWidget {
public:
    explicit StageCorners(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        // With odd-even filling, a point inside both shapes counts twice and stays unpainted. What
        // is left is the area in the rectangle but outside the rounded one: the four corners.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(rect());
        outside.addRoundedRect(QRectF(rect()), StageFrame::cornerRadius, StageFrame::cornerRadius);
        p.fillPath(outside, AppPalette::sidebar.resolved());
    }
};

}  // namespace

// The fade starts at 1, its resting value, since there is no stage to fade yet. While a fade runs,
// each step sets the opacity of the new stage's effect, and the step that reaches 1 clears up
// through dropLeaving.
StageFrame::StageFrame(QWidget* parent) : QWidget(parent), corners_(new StageCorners(this)), fade_(this, 1) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth, and the stage would lose its aspect
    // as the pane changes width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&fade_, &MotionValue::valueChanged, this, [this](double opacity) {
        // There may be no stage, or a stage without an effect: the first stage is shown with none,
        // and dropLeaving takes the effect away after a fade.
        if (auto* effect = stage_ ? qobject_cast<QGraphicsOpacityEffect*>(stage_->graphicsEffect()) : nullptr) {
            effect->setOpacity(opacity);
        }
        if (opacity >= 1) dropLeaving();
    });
}

// Ends a fade, whether it ran its course or setStage cuts it short. Clearing the effect also
// deletes it, so a stage at rest paints straight to the screen. With nothing leaving, the rest is
// skipped.
void StageFrame::dropLeaving() {
    if (stage_) stage_->setGraphicsEffect(nullptr);
    if (!leaving_) return;
    // The leaving stage may be the one whose button asked for the change: it goes once that
    // click has ended.
    leaving_->hide();
    leaving_->deleteLater();
    leaving_ = nullptr;
}

// Takes over `stage`, which must not be null, by making it a child. A fade still running is ended
// first, so there are at most two stages at a time: if C arrives while B fades in over A, A goes
// at once, B turns opaque and C fades in over B. The first stage has nothing to replace and
// appears without a fade.
void StageFrame::setStage(QWidget* stage) {
    dropLeaving();
    leaving_ = stage_;
    stage_ = stage;
    stage_->setParent(this);
    stage_->setGeometry(rect());
    if (leaving_) {
        auto* effect = new QGraphicsOpacityEffect(stage_);
        effect->setOpacity(0);
        stage_->setGraphicsEffect(effect);
        // The value rests at 1 after the last fade, so it has to go back to 0 before it can run to
        // 1 again.
        fade_.jump(0);
        fade_.animate(1, Motion::fade());
    }
    // A child added to a parent already on screen stays hidden until it is shown.
    stage_->show();
    // The new stage was put on top of its siblings when it got its parent, so the corners must be
    // raised again or its square edges would cover them.
    corners_->raise();
}

int StageFrame::heightForWidth(int width) const { return int(std::lround(width / CameraPaneRules::stageAspect)); }

QSize StageFrame::sizeHint() const { return {288, heightForWidth(288)}; }

// Both stages follow the frame, so a resize in the middle of a fade leaves no strip of the old one
// showing.
void StageFrame::resizeEvent(QResizeEvent*) {
    if (stage_) stage_->setGeometry(rect());
    if (leaving_) leaving_->setGeometry(rect());
    corners_->setGeometry(rect());
}

// The settings rows and connections hold references to the feed, settings, recorder and take, so
// these must outlive the pane. Widgets made here without a parent get one when they join a layout
// or the scroll area.
CameraPane::CameraPane(CuelineSession& session, CameraFeed& feed, CuelineSettings& settings, Recorder& recorder,
                       TakeController& take, CameraHost host, Actions actions, PhoneSide phone, Services services,
                       QWidget* parent)
    : QWidget(parent),
      session_(session),
      feed_(feed),
      settings_(settings),
      recorder_(recorder),
      take_(take),
      host_(host),
      actions_(std::move(actions)),
      phone_(phone),
      header_(new PaneHeader(CameraTexts::camera, std::nullopt, PaneHeader::Icon{Symbol("video"), AppPalette::faint},
                             QString(CameraTexts::paneHelp))),
      scroll_(new QScrollArea),
      frame_(new StageFrame),
      caption_(new KitLabel(QString(), KitFonts::system(KitFonts::captionSize), AppPalette::faint, KitLabel::Lines::wrap)),
      section_(new CameraSection(feed, settings, recorder, phone, std::move(services.choosers))),
      hidePreview_(new SwitchRow(CameraTexts::hidePreviewSwitch, settings.hidePreviewWhileRecording(),
                                 [&settings](bool on) { settings.setHidePreviewWhileRecording(on); },
                                 QString(CameraTexts::hidePreviewHelp))),
      clap_(new ClapToggle(settings)),
      controls_(new RecordingControls(recorder, take, std::move(services.recording))) {
    // Every button the host can show, in the header's order; the rules pick the ones that show.
    const auto all = [&] {
        // With the preview hidden the rules give show, detach or dock, close. The hide button,
        // first in the list for a visible preview, goes in at index 1, giving four: show, hide,
        // detach or dock, close. The two preview buttons never show together.
        auto running = CameraPaneRules::headerButtons(host, take_phase::Running{}, true);
        const auto shown = CameraPaneRules::headerButtons(host, take_phase::Running{}, false);
        running.insert(running.begin() + 1, shown.front());
        return running;
    }();
    // Symbol::find must know every symbol name the rules use, since its result is dereferenced
    // here. Each entry is kept beside its button because refreshHeader looks buttons up by entry.
    for (const CameraHeaderButton& entry : all) {
        auto* button = new PaneHeaderButton(*Symbol::find(entry.symbol), QString::fromStdString(entry.help),
                                            [this, action = entry.action] { act(action); });
        header_->addTrailing(button);
        buttons_.emplace_back(entry, button);
    }
    hidePreview_->label()->setTextFont(KitFonts::system(KitFonts::calloutSize));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* stack = makePaneScrollColumn(*scroll_, 0, 0);
    auto* stageBlock = new QVBoxLayout;
    stageBlock->setContentsMargins(16, 16, 16, 0);
    stageBlock->addWidget(frame_);
    stack->addLayout(stageBlock);
    auto* settingsBlock = new QVBoxLayout;
    settingsBlock->setContentsMargins(16, 16, 16, 16);
    settingsBlock->setSpacing(14);
    settingsBlock->addWidget(caption_);
    settingsBlock->addWidget(section_);
    settingsBlock->addWidget(new Hairline);
    settingsBlock->addWidget(hidePreview_);
    settingsBlock->addWidget(clap_);
    settingsBlock->addWidget(controls_);
    stack->addLayout(settingsBlock);
    // Takes up the spare height, so the blocks stay at the top of a tall pane.
    stack->addStretch(1);
    column->addWidget(scroll_, 1);

    connect(&take, &TakeStatus::phaseChanged, this, &CameraPane::refreshHeader);
    connect(&take, &TakeController::previewHiddenChanged, this, [this] {
        refreshHeader();
        refreshStage();
    });
    // The caption depends on the effective recording mode, which is read again here as well as
    // when the mode itself changes.
    connect(&settings, &CuelineSettings::phoneCameraIDChanged, this, [this] {
        refreshStage();
        refreshCaption();
    });
    connect(&settings, &CuelineSettings::recordingModeChanged, this, &CameraPane::refreshCaption);
    connect(&settings, &CuelineSettings::hidePreviewWhileRecordingChanged, this,
            [this] { hidePreview_->setOn(settings_.hidePreviewWhileRecording()); });
    // The framing controls in the settings rows write only to the settings. This is the step that
    // carries their changes to the feed.
    const auto reframe = [this] { feed_.frame(settings_.cameraFraming(), settings_.cameraOffset()); };
    connect(&settings, &CuelineSettings::cameraFramingChanged, this, reframe);
    connect(&settings, &CuelineSettings::cameraOffsetChanged, this, reframe);
    // The signals above report changes only, so the first state has to be set by hand.
    refreshHeader();
    refreshStage();
    refreshCaption();
}

// Asks isHidden rather than isVisible: a button inside a pane not yet on screen is not visible,
// though it isn't hidden either, and it belongs in the list.
std::vector<PaneHeaderButton*> CameraPane::headerButtons() const {
    std::vector<PaneHeaderButton*> shown;
    for (const auto& [entry, button] : buttons_) {
        if (!button->isHidden()) shown.push_back(button);
    }
    return shown;
}

// Compares whole entries, not just actions, because the show and hide buttons share the action
// togglePreview and would otherwise appear together.
void CameraPane::refreshHeader() {
    const auto wanted = CameraPaneRules::headerButtons(host_, take_.phase(), take_.previewHidden());
    for (const auto& [entry, button] : buttons_) {
        button->setVisible(std::find(wanted.begin(), wanted.end(), entry) != wanted.end());
    }
}

// Builds a stage only when its kind changes. Going from one paired phone to another keeps the
// kind, so the stage stays and there is no fade.
void CameraPane::refreshStage() {
    stageKind_ = CameraPaneRules::stage(take_.previewHidden(), settings_.phoneCameraID().has_value());
    if (shownStage_ == stageKind_) return;
    shownStage_ = stageKind_;
    switch (stageKind_) {
        case CameraStageKind::previewHidden:
            // The toggle comes back into refreshStage through previewHiddenChanged while this
            // stage's own button may still be handling its click. That is why StageFrame deletes a
            // leaving stage later rather than at once.
            frame_->setStage(new PreviewHiddenStage([this] { take_.togglePreview(); }));
            break;
        case CameraStageKind::computerCamera:
            frame_->setStage(new CameraStage(session_, feed_, settings_, recorder_, take_));
            break;
        case CameraStageKind::phone: frame_->setStage(new PhoneStage(session_, phone_, settings_, recorder_, take_)); break;
    }
}

void CameraPane::refreshCaption() {
    const auto caption = CameraPaneRules::noCameraCaption(settings_.effectiveRecordingMode());
    caption_->setVisible(caption.has_value());
    if (caption) caption_->setText(QString::fromStdString(*caption));
}

// Toggling the preview is the take's business; the other actions belong to the host. The host may
// leave any of its functions empty, and the button then does nothing.
void CameraPane::act(CameraHeaderButton::Action action) {
    using Action = CameraHeaderButton::Action;
    const std::function<void()>* run = nullptr;
    switch (action) {
        case Action::togglePreview: take_.togglePreview(); return;
        case Action::detach: run = &actions_.detach; break;
        case Action::dock: run = &actions_.dock; break;
        case Action::close: run = &actions_.close; break;
    }
    if (run && *run) (*run)();
}

void CameraPane::showEvent(QShowEvent* event) {
    // A window brought back from the taskbar shows again without coming on screen anew.
    if (event->spontaneous()) return;
    // The calls are made in the order given: the framing goes to the feed before the camera is
    // asked to start.
    for (const PaneFeedCall& call : CameraPaneRules::appearanceCalls(settings_.cameraFraming(), settings_.cameraOffset(),
                                                                    settings_.phoneCameraID().has_value(),
                                                                    settings_.cameraDeviceID())) {
        if (const auto* frame = std::get_if<FeedFrameCall>(&call)) {
            feed_.frame(frame->framing, frame->offset);
        } else if (const auto* start = std::get_if<FeedStartIfPermittedCall>(&call)) {
            feed_.startIfPermitted(start->deviceID);
        }
    }
}

// Uses the same colour as StageCorners, so the painted corners blend into the pane around them.
void CameraPane::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::sidebar.resolved()); }

}  // namespace quillaro
