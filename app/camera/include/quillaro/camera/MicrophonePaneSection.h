#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>

#include "quillaro/camera/MicrophoneStatusRow.h"

namespace quillaro {

class AudioInputPicker;
class CuelineSession;
class CuelineSettings;
class KitLabel;
class LevelMeter;
class LevelMeterBar;
class Timeline;

// The sound pane's microphone block: the status, the input picker, a live level bar and a caption.
// It meters while it is shown (once the microphone may be used), and for 1.4 s after each change
// of the chosen microphone the bar is dimmed and the caption says that listening restarts.
class MicrophonePaneSection : public QWidget {
    Q_OBJECT
public:
    MicrophonePaneSection(CuelineSession& session, CuelineSettings& settings,
                          std::shared_ptr<Timeline> timeline = nullptr,
                          SoundSettings soundSettings = SoundSettings::system(), QWidget* parent = nullptr);
    ~MicrophonePaneSection() override;

    static constexpr std::chrono::milliseconds settleTime{1400};

    // Made on the first appearance and kept while the block lives.
    LevelMeter* meter() const { return meter_.get(); }
    bool switching() const { return switching_; }
    MicrophoneStatusRow* status() const { return status_; }
    AudioInputPicker* picker() const { return picker_; }
    LevelMeterBar* bar() const { return bar_; }
    KitLabel* caption() const { return caption_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startMeter();
    void inputChanged();
    void cancelSettle();
    void setSwitching(bool switching);

    QPointer<CuelineSession> session_;
    std::shared_ptr<Timeline> timeline_;
    MicrophoneStatusRow* status_;
    AudioInputPicker* picker_;
    LevelMeterBar* bar_;
    KitLabel* caption_;
    std::unique_ptr<LevelMeter> meter_;
    bool switching_ = false;
    // A settle wait whose number is not the current one was cancelled.
    std::uint64_t settle_ = 0;
};

}  // namespace quillaro
