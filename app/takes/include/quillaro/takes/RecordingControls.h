#pragma once

#include <QFileSystemWatcher>
#include <QWidget>

#include <memory>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/takes/RecordingStatus.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quillaro {

class InkLinkButton;
class KitLabel;
class RecordButton;
class Recorder;
class RecordingTimer;
class TakeController;
class Timeline;

// The head of the camera and sound panes' recording section: the record button, the take's
// clock while it records, and one status line (a failure with Dismiss, or the link to the last
// recording). It follows the recorder and the take controller and keeps no state of its own.
class RecordingControls : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FileReveal reveal;
        std::shared_ptr<Timeline> timeline;
        std::shared_ptr<const Clock> clock = SystemClock::shared();
    };

    RecordingControls(Recorder& recorder, TakeController& take, Services services, QWidget* parent = nullptr);

    RecordButton* recordButton() const { return button_; }
    // Present only while the take records.
    RecordingTimer* timer() const { return timer_; }
    const RecordingStatus& status() const { return status_; }
    KitLabel* failureText() const { return failureText_; }
    InkLinkButton* dismissButton() const { return dismiss_; }
    InkLinkButton* lastRecordingButton() const { return lastRecording_; }

    // Clears the recorder's failure, then the take's failed phase.
    void dismiss();

private:
    void follow();
    void removeTimer();

    Recorder& recorder_;
    TakeController& take_;
    Services services_;
    RecordingStatus status_;
    QVBoxLayout* column_;
    RecordButton* button_;
    QHBoxLayout* timerRow_;
    RecordingTimer* timer_ = nullptr;
    QWidget* failureRow_;
    KitLabel* failureText_;
    InkLinkButton* dismiss_;
    InkLinkButton* lastRecording_;
    // The last recording's file, so that its link goes once the file is moved or deleted.
    QFileSystemWatcher* lastFile_;
};

}  // namespace quillaro
