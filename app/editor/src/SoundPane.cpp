/*
 * Builds the pane for sound and recording: a header above a scrolling column with the mode picker,
 * the microphone section, the clap toggle and the recording controls. The sections work on the
 * session, settings, recorder and take handed in, and the pane itself adds one link between them:
 * follow() locks the picker according to the take's phase.
 */
#include "quillaro/editor/SoundPane.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "quillaro/camera/ClapToggle.h"
#include "quillaro/camera/MicrophonePaneSection.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/EditorViewTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/PaneScrollColumn.h"
#include "quillaro/takes/RecordingModePicker.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

// Members are initialised in the order the class declares them, so microphone_ must stay declared
// ahead of controls_: it reads services.timeline, which the move into controls_ gives away.
SoundPane::SoundPane(CuelineSession& session, CuelineSettings& settings, Recorder& recorder, TakeController& take,
                     std::function<void()> onClose, RecordingControls::Services services, QWidget* parent)
    : QWidget(parent),
      take_(take),
      header_(new PaneHeader(EditorViewTexts::sound.title, std::nullopt, PaneHeader::Icon{Symbol("waveform"), AppPalette::faint},
                             EditorTexts::soundHelp)),
      scroll_(new QScrollArea),
      picker_(new RecordingModePicker(settings)),
      microphone_(new MicrophonePaneSection(session, settings, services.timeline)),
      clap_(new ClapToggle(settings)),
      controls_(new RecordingControls(recorder, take, std::move(services))) {
    if (onClose) {
        close_ = new PaneHeaderButton(Symbol("xmark"), EditorViewTexts::sound.on, std::move(onClose));
        header_->addTrailing(close_);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);

    auto* stack = makePaneScrollColumn(*scroll_, 16, 14);
    stack->addWidget(picker_);
    stack->addWidget(new Hairline);
    stack->addWidget(microphone_);
    stack->addWidget(new Hairline);
    stack->addWidget(clap_);
    stack->addWidget(controls_);
    // The stretch takes the spare height and keeps the sections together at the top.
    stack->addStretch(1);
    column->addWidget(scroll_, 1);

    connect(&take, &TakeStatus::phaseChanged, this, &SoundPane::follow);
    // Called once by hand, since the signal reports later changes and not the phase the take is
    // already in.
    follow();
}

void SoundPane::follow() { picker_->setRecording(RecordingModeChoice::locks(take_.phase())); }

void SoundPane::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::sidebar.resolved()); }

}  // namespace quillaro
