/*
 * Lays out the settings rows of the camera pane and ties them to the settings and the camera feed.
 * A choice by the user is written to the settings and passed to the feed, either in the row's own
 * handler or through chooseCameraSource and adjustOpenCamera. Changes come back as signals from
 * the feed, settings, recorder and phone link, and they all end in one refresh that fills every
 * control anew. Since refresh sets controls that also report changes, it has to keep them quiet
 * while it does so.
 */
#include "quillaro/camera/CameraSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/CutoutRow.h"
#include "quillaro/camera/FramingControl.h"
#include "quillaro/camera/PhoneCameraSource.h"
#include "quillaro/camera/PhoneLinkSource.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneGroup.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/PaneSectionTitle.h"
#include "quillaro/kit/SmallButton.h"

namespace quillaro {

namespace {

// Replaces a picker's entries and selects the one of `selected`; no entry is selected when none
// matches.
template <class Value>
void fill(QComboBox& picker, const std::vector<PickerEntry<Value>>& entries, const Value& selected) {
    // Clearing and adding entries move the current index by themselves, and no listener should
    // hear of those steps.
    const QSignalBlocker quiet(&picker);
    picker.clear();
    int current = -1;
    // The loop runs to the end, so if two entries had the same value, the later one would be
    // selected.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        picker.addItem(QString::fromStdString(entries[i].label));
        if (entries[i].value == selected) current = int(i);
    }
    picker.setCurrentIndex(current);
}

// A picker whose entry, where its share of the row is narrower than the entry, ends in an
// ellipsis instead of running under the arrow.
class EllipsisPicker : public QComboBox {
protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        p.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Only the style option's copy of the text is shortened; the entry itself stays whole in
        // the list. The width comes from the style's own text field, which leaves out the arrow.
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
        p.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

QComboBox* picker(const char* name) {
    auto* box = new EllipsisPicker;
    box->setAccessibleName(name);
    box->setFont(KitFonts::system(KitFonts::calloutSize));
    // As wide as its longest entry; its share of the pane's row cuts that down where it must.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Disabling the row disables the controls inside it as well, so they need no handling of their
// own.
void setRow(QWidget& row, const CameraRowState& state) {
    row.setEnabled(state.enabled);
    row.setToolTip(QString::fromStdString(state.help));
}

void animated(const std::function<void()>& change) { withMotion(Motion::standard(), change); }

}  // namespace

// Applies a choice from the source picker, first to the settings and then to the feed. An empty
// `value` is the default camera.
void chooseCameraSource(const std::optional<std::string>& value, CuelineSettings& settings, CameraFeed& feed) {
    // Everything needed is copied into `change` before the first write. `value` may refer into the
    // section's own source list, which a refresh replaces as soon as the settings report a new
    // phone, so it must not be read after that.
    const SourceChange change = CameraSectionRules::choose(value, settings.phoneCameraID());
    settings.setPhoneCameraID(change.phoneCameraID);
    // A phone choice carries no device ID, so the saved computer camera stays as it was for a
    // later return.
    if (change.cameraDeviceID) settings.setCameraDeviceID(*change.cameraDeviceID);
    switch (change.call) {
        case SourceChange::FeedCall::stop: feed.stop(); break;
        case SourceChange::FeedCall::use: feed.use(change.deviceID); break;
        case SourceChange::FeedCall::start:
            // Queued, so the start waits until the event loop runs again and the present handler
            // has ended. The ID is copied into the call because `change` is gone by then, and the
            // call is dropped if the feed is destroyed first.
            QMetaObject::invokeMethod(&feed, [&feed, id = change.deviceID] { feed.start(id); }, Qt::QueuedConnection);
            break;
    }
}

// The one way in which background, cutout, rotation and delay are changed. It takes the feed's
// present adjustment, lets `change` alter a copy, saves the result under that camera's ID and
// hands it to the feed. With no current camera nothing is saved, and `change` isn't run.
void adjustOpenCamera(CameraFeed& feed, CuelineSettings& settings, const std::function<void(CameraAdjustment&)>& change) {
    const auto write = CameraSectionRules::adjustmentWrite(feed.currentID(), feed.adjustment(), change);
    if (!write) return;
    settings.setCameraAdjustment(write->camera, write->adjustment);
    feed.adjust(write->adjustment);
}

// A framing picker with a button to centre the frame. The section makes one for the computer
// camera and, where there are phone views, another for the phone; both follow the same settings,
// so they always agree.
FrameRow::FrameRow(CuelineSettings& settings, Recorder& recorder, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      recorder_(recorder),
      framing_(new FramingControl([&settings](CameraFraming f) { animated([&] { settings.setCameraFraming(f); }); })),
      centre_(new SmallButton(Symbol("arrow.counterclockwise"), CameraTexts::centreFrame, [&settings] {
          // Writes to the settings only; the row itself catches up through refresh when the offset
          // signal arrives.
          animated([&] { settings.setCameraOffset(FrameOffset::centred()); });
      })) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(framing_, 0, Qt::AlignVCenter);
    row->addWidget(centre_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(&settings, &CuelineSettings::cameraFramingChanged, this, &FrameRow::refresh);
    connect(&settings, &CuelineSettings::cameraOffsetChanged, this, &FrameRow::refresh);
    connect(&recorder, &Recorder::isRecordingChanged, this, &FrameRow::refresh);
    refresh();
}

void FrameRow::refresh() {
    // The framing row doesn't depend on what the camera offers, so the other facts are simply
    // given as true.
    const auto rows = CameraSectionRules::rows({true, true, true, true, recorder_.isRecording()});
    framing_->display(settings_.cameraFraming());
    framing_->setEnabled(rows.framing.enabled);
    setToolTip(QString::fromStdString(rows.framing.help));
    // The button shows only while there is an offset to undo.
    centre_->setVisible(!settings_.cameraOffset().isCentred());
}

CameraSection::CameraSection(CameraFeed& feed, CuelineSettings& settings, Recorder& recorder, PhoneSide phone,
                             BackgroundChoosers choosers, QWidget* parent)
    : QWidget(parent),
      feed_(feed),
      settings_(settings),
      recorder_(recorder),
      phone_(phone),
      source_(picker(CameraTexts::camera)),
      computer_(new QWidget),
      frame_(new FrameRow(settings, recorder)),
      resolution_(picker(CameraTexts::resolution)),
      frameRate_(picker(CameraTexts::frameRate)),
      rotation_(picker(CameraTexts::rotate)),
      background_(new BackgroundControl(
          [&feed, &settings](CameraBackground b) {
              // Moving `b` is fine here: the change runs at most once, and it does so before
              // adjustOpenCamera returns.
              adjustOpenCamera(feed, settings, [&](CameraAdjustment& a) { a.background = std::move(b); });
          },
          std::move(choosers))),
      cutout_(new CutoutRow([&feed, &settings](bool on) {
          adjustOpenCamera(feed, settings, [&](CameraAdjustment& a) { a.savesCutout = on; });
      })),
      delay_(new QSpinBox),
      guides_(new KitSwitch),
      mirror_(new KitSwitch) {
    // The entries follow the order of allCases, and both the handler and refresh turn an index
    // into a rotation by that order. They have to change together.
    for (CameraRotation r : allCases<CameraRotation>()) rotation_->addItem(QString::fromStdString(title(r)));
    delay_->setRange(int(CameraAdjustment::delayRangeLower), int(CameraAdjustment::delayRangeUpper));
    delay_->setSingleStep(int(CameraAdjustment::delayStep));
    delay_->setSuffix(CameraTexts::milliseconds);
    delay_->setAccessibleName(CameraTexts::sync);
    // Reports a typed delay when it is finished, not digit by digit. Otherwise typing 120 could
    // save 1, then 12, then 120, and move the picture delay each time.
    delay_->setKeyboardTracking(false);
    guides_->setAccessibleName(CameraTexts::guides);
    mirror_->setAccessibleName(CameraTexts::mirror);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new PaneSectionTitle(CameraTexts::camera));
    sourceRow_ = new PaneRow(CameraTexts::camera, PaneRow::Layout::stacked, source_);
    column->addWidget(sourceRow_);

    resolutionRow_ = new PaneRow(CameraTexts::resolution, PaneRow::Layout::stacked, resolution_);
    frameRateRow_ = new PaneRow(CameraTexts::frameRate, PaneRow::Layout::stacked, frameRate_);
    rotationRow_ = new PaneRow(CameraTexts::rotate, PaneRow::Layout::stacked, rotation_);
    backgroundRow_ = new PaneRow(CameraTexts::background, PaneRow::Layout::stacked, background_);
    // The box and its stretch keep the spin box at its own width instead of letting it fill the
    // row.
    auto* delayBox = new QWidget;
    auto* delayLine = new QHBoxLayout(delayBox);
    delayLine->setContentsMargins(0, 0, 0, 0);
    delayLine->addWidget(delay_);
    delayLine->addStretch(1);
    delay_->setFont(KitFonts::monospacedDigits(KitFonts::calloutSize));
    syncRow_ = new PaneRow(CameraTexts::sync, PaneRow::Layout::stacked, delayBox);
    auto* shot = new PaneGroup;
    shot->add(new PanePair(resolutionRow_, frameRateRow_));
    shot->add(new PanePair(new PaneRow(CameraTexts::frame, PaneRow::Layout::stacked, frame_), rotationRow_));
    auto* live = new PaneGroup;
    live->add(backgroundRow_);
    live->add(cutout_);
    live->add(syncRow_);
    auto* computerColumn = new QVBoxLayout(computer_);
    computerColumn->setContentsMargins(0, 0, 0, 0);
    computerColumn->setSpacing(18);
    computerColumn->addWidget(shot);
    computerColumn->addWidget(live);
    column->addWidget(computer_);

    // Phone rows exist only if the phone side brings its views; refresh therefore tests phoneRows_
    // before using it.
    if (phone_.views) {
        phoneRows_ = new QWidget;
        phoneFrame_ = new FrameRow(settings, recorder);
        auto* phoneColumn = new QVBoxLayout(phoneRows_);
        phoneColumn->setContentsMargins(0, 0, 0, 0);
        phoneColumn->setSpacing(18);
        phoneColumn->addWidget(new PaneRow(CameraTexts::frame, PaneRow::Layout::stacked, phoneFrame_));
        phoneColumn->addWidget(phone_.views->cameraRows(recorder, phoneRows_));
        column->addWidget(phoneRows_);
    }

    auto* aids = new PaneGroup;
    auto* guidesRow = new PaneRow(CameraTexts::guides, PaneRow::Layout::inline_, guides_);
    guidesRow->setToolTip(CameraTexts::guidesHelp);
    auto* mirrorRow = new PaneRow(CameraTexts::mirror, PaneRow::Layout::inline_, mirror_);
    mirrorRow->setToolTip(CameraTexts::mirrorHelp);
    aids->add(guidesRow);
    aids->add(mirrorRow);
    column->addWidget(aids);

    // `activated` comes from the user's choice alone, not from filling the picker in code, so a
    // refresh never selects a source by itself.
    connect(source_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < int(sources_.size())) chooseCameraSource(sources_[i].value, settings_, feed_);
    });
    connect(resolution_, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= int(resolutions_.size())) return;
        // Copied rather than referred to: writing the setting triggers refresh, which replaces
        // resolutions_ before the feed gets the value.
        const auto value = resolutions_[i].value;
        settings_.setCameraResolution(value);
        feed_.prefer(value);
    });
    connect(frameRate_, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= int(frameRates_.size())) return;
        // A copy for the same reason as with the resolution: frameRates_ is replaced while the
        // setting is being written.
        const auto value = frameRates_[i].value;
        settings_.setCameraFrameRate(value);
        feed_.preferFrameRate(value);
    });
    connect(rotation_, &QComboBox::activated, this, [this](int i) {
        const auto cases = allCases<CameraRotation>();
        if (i < 0 || i >= int(cases.size())) return;
        adjustOpenCamera(feed_, settings_, [r = cases[i]](CameraAdjustment& a) { a.rotation = r; });
    });
    // Unlike `activated`, this signal also fires when the value is set in code, which is why
    // refresh blocks it.
    connect(delay_, &QSpinBox::valueChanged, this, [this](int ms) {
        adjustOpenCamera(feed_, settings_, [ms](CameraAdjustment& a) { a.pictureDelay = PictureDelay(ms); });
    });
    connect(guides_, &KitSwitch::clicked, this, [this](bool on) { settings_.setCameraGuides(on); });
    connect(mirror_, &KitSwitch::clicked, this, [this](bool on) { settings_.setCameraMirrored(on); });

    // Every signal leads to the full refresh, since the rows depend on each other: framing and
    // rotation, for example, change the titles of the resolutions. Arguments the signals carry are
    // ignored, and the state is read afresh.
    const auto follow = [this](auto* source, auto signal) { connect(source, signal, this, &CameraSection::refresh); };
    follow(&feed, &CameraFeed::camerasChanged);
    follow(&feed, &CameraFeed::resolutionsChanged);
    follow(&feed, &CameraFeed::resolutionChanged);
    follow(&feed, &CameraFeed::frameRatesChanged);
    follow(&feed, &CameraFeed::frameRateChanged);
    follow(&feed, &CameraFeed::rotationChanged);
    follow(&feed, &CameraFeed::adjustmentChanged);
    follow(&settings, &CuelineSettings::phoneCameraIDChanged);
    follow(&settings, &CuelineSettings::cameraDeviceIDChanged);
    follow(&settings, &CuelineSettings::cameraResolutionChanged);
    follow(&settings, &CuelineSettings::cameraFrameRateChanged);
    follow(&settings, &CuelineSettings::cameraFramingChanged);
    follow(&settings, &CuelineSettings::cameraGuidesChanged);
    follow(&settings, &CuelineSettings::cameraMirroredChanged);
    follow(&recorder, &Recorder::isRecordingChanged);
    if (phone_.link) follow(phone_.link, &PhoneLinkSource::changed);
    refresh();
}

// Fills the source picker from the computer's cameras and the paired phones. The phone link may be
// null; then the list of peers is empty and no phone counts as connected.
void CameraSection::refreshSources() {
    // Static, so the reference below has something lasting to refer to when there is no link.
    static const PairedPeers none;
    const PairedPeers& peers = phone_.link ? phone_.link->peers() : none;
    std::optional<Uuid> connected;
    std::optional<LinkPath> path;
    if (phone_.link && phone_.link->connectedPeer()) connected = phone_.link->connectedPeer()->id;
    if (phone_.link) path = phone_.link->path();
    sources_ = CameraSectionRules::sourceEntries(feed_.cameras(), peers, connected, path);
    // A saved camera or phone that is missing from the list leaves the picker without a selection;
    // the saved choice is not altered.
    fill(*source_, sources_, CameraSectionRules::sourceValue(settings_.phoneCameraID(), settings_.cameraDeviceID()));
}

// Brings every control in line with the settings, feed, recorder and link. It may run at any time,
// also in the middle of one of the section's own handlers, so it writes nothing back.
void CameraSection::refresh() {
    refreshSources();
    const bool phoneChosen = settings_.phoneCameraID().has_value();
    computer_->setVisible(!phoneChosen);
    if (phoneRows_) phoneRows_->setVisible(phoneChosen);

    const CameraFraming framing = settings_.cameraFraming();
    // The list kept here must match the picker entry for entry, since the handler uses the picked
    // index to look up the value.
    resolutions_ = CameraSectionRules::resolutionEntries(feed_.resolutions(), framing, feed_.rotation());
    fill(*resolution_, resolutions_,
         CameraSectionRules::resolutionSelection(settings_.cameraResolution(), feed_.resolutions(), framing,
                                                 feed_.rotation()));
    frameRates_ = CameraSectionRules::frameRateEntries(feed_.frameRates(), feed_.frameRate(), settings_.cameraFrameRate());
    fill(*frameRate_, frameRates_, settings_.cameraFrameRate());

    const CameraAdjustment& adjustment = feed_.adjustment();
    {
        const QSignalBlocker quiet(rotation_);
        const auto cases = allCases<CameraRotation>();
        rotation_->setCurrentIndex(int(std::find(cases.begin(), cases.end(), feed_.rotation()) - cases.begin()));
    }
    {
        // Without this, setting the value would run the delay handler, which would save an
        // adjustment nobody asked for. The spin box also holds values to its range, and such a
        // corrected value would be saved as if it had been chosen.
        const QSignalBlocker quiet(delay_);
        delay_->setValue(int(std::int64_t(adjustment.pictureDelay)));
    }
    background_->display(adjustment.background);

    // The values go in by position, in the order sources, resolutions, frame rates, active
    // resolution, recording. One paired phone is enough to make the source row usable, even with
    // no camera on the computer.
    const CameraSectionFacts facts{!feed_.cameras().empty() || (phone_.link && !phone_.link->peers().all.empty()),
                                   !feed_.resolutions().empty(), !feed_.frameRates().empty(),
                                   feed_.resolution().has_value(), recorder_.isRecording()};
    const CameraSectionRows rows = CameraSectionRules::rows(facts);
    setRow(*sourceRow_, rows.source);
    source_->setToolTip(QString::fromStdString(rows.source.help));
    setRow(*resolutionRow_, rows.resolution);
    setRow(*frameRateRow_, rows.frameRate);
    setRow(*rotationRow_, rows.rotate);
    setRow(*backgroundRow_, rows.background);
    setRow(*syncRow_, rows.sync);
    cutout_->display(adjustment.savesCutout, !rows.cutout.enabled, QString::fromStdString(rows.cutout.help));
    guides_->setChecked(settings_.cameraGuides());
    mirror_->setChecked(settings_.cameraMirrored());
}

}  // namespace quillaro
