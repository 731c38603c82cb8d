/*
 * Shows the record button and, beneath it, a running timer, a failure with its dismiss link, or a
 * link to the last recording. The signals of the recorder, the take and the file watcher all end
 * in follow(), which reads the whole state again and sets each part from it. Clicks go to the take
 * controller or the reveal service and change no widget directly.
 */
#include "quillaro/takes/RecordingControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "quillaro/engine/Recorder.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/takes/RecordButton.h"
#include "quillaro/takes/RecordingTimer.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"
#include "PlainTip.h"
#include "TakeQtText.h"

namespace quillaro {

RecordingControls::RecordingControls(Recorder& recorder, TakeController& take, Services services, QWidget* parent)
    : QWidget(parent), recorder_(recorder), take_(take), services_(std::move(services)) {
    // The timer schedules its ticks on this timeline, so a caller that gives none gets the
    // system's.
    if (!services_.timeline) services_.timeline = Timeline::system();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);

    button_ = new RecordButton([this] { take_.toggle(); }, this);
    column_->addWidget(button_);
    timerRow_ = new QHBoxLayout;
    timerRow_->setContentsMargins(0, 0, 0, 0);
    column_->addLayout(timerRow_);

    failureRow_ = new QWidget(this);
    auto* failure = new QHBoxLayout(failureRow_);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(6);
    failureText_ = new KitLabel(QString(), KitFonts::system(KitFonts::captionSize),
                                DynamicColour{AppPalette::red.rgb, AppPalette::red.rgb},
                                KitLabel::Lines::wrap, failureRow_);
    // The message as wide as it needs, Dismiss right after it; a long one wraps.
    QSizePolicy policy = failureText_->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    failureText_->setSizePolicy(policy);
    failure->addWidget(failureText_, 0, Qt::AlignVCenter);
    dismiss_ = new InkLinkButton(qs(takeText::dismiss), AppPalette::accent, [this] { dismiss(); }, failureRow_);
    dismiss_->setFont(KitFonts::system(KitFonts::captionSize, QFont::Medium));
    failure->addWidget(dismiss_, 0, Qt::AlignVCenter);
    failure->addStretch(1);
    column_->addWidget(failureRow_);

    lastRecording_ = new InkLinkButton(qs(takeText::showLastRecording), AppPalette::accent, [this] {
        // Reads status_ at the click, not when the link was made, so it reveals the file of the
        // latest follow().
        if (const auto* last = std::get_if<recording_status::LastRecording>(&status_)) services_.reveal.reveal({last->file});
    }, this);
    lastRecording_->setFont(KitFonts::system(KitFonts::captionSize, QFont::Medium));
    column_->addWidget(lastRecording_, 0, Qt::AlignLeft);

    lastFile_ = new QFileSystemWatcher(this);
    connect(lastFile_, &QFileSystemWatcher::fileChanged, this, &RecordingControls::follow);
    for (auto signal : {&Recorder::failureChanged, &Recorder::lastRecordingChanged, &Recorder::isRecordingChanged}) {
        connect(&recorder_, signal, this, &RecordingControls::follow);
    }
    connect(&take_, &TakeStatus::phaseChanged, this, &RecordingControls::follow);
    // A timer built by phaseChanged before the start time changed is thrown away here, and
    // follow() builds one with the new time if the take is running.
    connect(&take_, &TakeController::startedAtChanged, this, [this] {
        // A new start time is a new clock.
        removeTimer();
        follow();
    });
    follow();
}

void RecordingControls::dismiss() { take_.dismissFailure(); }

void RecordingControls::removeTimer() {
    while (QLayoutItem* item = timerRow_->takeAt(0)) delete item;
    // Deleting the layout items leaves the timer widget alive, so it is deleted by itself. With no
    // timer this is a delete of null, so the call may be repeated freely.
    delete timer_;
    timer_ = nullptr;
}

void RecordingControls::follow() {
    const TakePhase& phase = take_.phase();
    button_->setPhase(phase);

    const bool running = std::holds_alternative<take_phase::Running>(phase);
    // Built once per run: later calls during the same take find timer_ set and leave the clock
    // alone.
    if (running && !timer_) {
        timer_ = new RecordingTimer(take_.startedAt(), services_.timeline, services_.clock, this);
        timerRow_->addStretch(1);
        timerRow_->addWidget(timer_);
        timerRow_->addStretch(1);
    } else if (!running) {
        removeTimer();
    }

    status_ = recordingStatus(phase, recorder_.failure(), recorder_.lastRecording(), recorder_.isRecording());
    const auto* failure = std::get_if<recording_status::Failure>(&status_);
    const auto* last = std::get_if<recording_status::LastRecording>(&status_);
    // Offered only while the file is there: a take moved to the Trash has nothing to show.
    if (last && !std::filesystem::exists(last->file)) last = nullptr;
    // The watcher holds at most the one file now offered. It drops a path once the file is renamed
    // or removed, so the path is set anew each time; the check avoids calling removePaths with an
    // empty list.
    if (!lastFile_->files().isEmpty()) lastFile_->removePaths(lastFile_->files());
    if (last) lastFile_->addPath(QString::fromStdString(last->file.string()));
    failureText_->setText(failure ? QString::fromStdString(failure->message) : QString());
    failureRow_->setVisible(failure != nullptr);
    lastRecording_->setToolTip(last ? plainTip(QString::fromStdString(last->file.string())) : QString());
    // When the file is gone, last is null and the link hides even though status_ still names the
    // recording.
    lastRecording_->setVisible(last != nullptr);
}

}  // namespace quillaro
