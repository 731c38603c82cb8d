#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "quillaro/core/PromptChapters.h"
#include "quillaro/core/RecordingMode.h"
#include "quillaro/core/TakeBar.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/ProgressLine.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/takes/TakeActions.h"
#include "quillaro/takes/TakeBarRules.h"

namespace quillaro {

class ChapterBar;
class KitLabel;
class LevelBars;
class RecordingTimer;
class TakeBarButton;

// The red recording dot: full and 30 % opacity in turns every 0.6 s while shown; steady under
// Reduce Motion.
class BlinkingDot : public QWidget {
    Q_OBJECT
public:
    explicit BlinkingDot(std::shared_ptr<Timeline> timeline, QWidget* parent = nullptr);
    ~BlinkingDot() override;
    bool dim() const { return dim_; }
    QSize sizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void schedule();

    std::shared_ptr<Timeline> timeline_;
    bool dim_ = false;
    // A blink scheduled before the dot was hidden finds its number stale.
    std::uint64_t blinks_ = 0;
};

// The ring that pulses round Stop once the reading has reached the end of the script: it grows
// 9 points beyond the button while it fades, every 1.6 s; never drawn under Reduce Motion.
class EndOfScriptGlow : public QWidget {
    Q_OBJECT
public:
    explicit EndOfScriptGlow(QWidget* parent = nullptr);
    void setActive(bool active);
    bool active() const { return active_; }
    bool pulsing() const { return out_.isRunning(); }
    // Lays the ring round the button's geometry in the parent.
    void follow(const QRect& button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool active_ = false;
    MotionValue out_;
};

// The take bar while reading live, for a take that records and a practice reading alike: status,
// level bars, progress, and the preview, back-to-the-top and Stop buttons.
class TakeBarLive : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool recording = false;
        std::optional<Date> startedAt;
        RecordingMode recordingMode = RecordingMode::cameraAndSound;
        TakeBarLayout::Density density = TakeBarLayout::Density::full;
        bool finished = false;
        bool operator==(const Values&) const = default;
    };

    TakeBarLive(TakeActions actions, Values values, QWidget* parent = nullptr);
    ~TakeBarLive() override;

    void setValues(Values values);
    const Values& values() const { return values_; }
    // Reads the session and the take again.
    void refresh();
    void stop();

    TakeBarRules::LiveTexts texts() const { return TakeBarRules::liveTexts(values_.recording, values_.recordingMode); }
    TakeBarButton* stopButton() const { return stop_; }
    TakeBarButton* topButton() const { return top_; }
    TakeBarButton* previewButton() const { return preview_; }
    BlinkingDot* dot() const { return dot_; }
    LevelBars* levelBars() const { return levels_; }
    KitLabel* positionLabel() const { return position_; }
    KitLabel* statusLabel() const { return status_; }
    ProgressLine* progressLine() const { return line_; }
    // Shown while the script has two chapters or more and the whole of it is followed.
    ChapterBar* chapterBar() const { return chapters_; }
    // The take clock, while recording.
    RecordingTimer* clock() const { return clock_; }
    EndOfScriptGlow* glow() const { return glow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void apply();
    void followClock();
    void jump(const PromptChapter& chapter);

    TakeActions actions_;
    Values values_;
    BlinkingDot* dot_;
    QWidget* greenDot_;
    KitLabel* status_;
    QWidget* statusBox_;
    RecordingTimer* clock_ = nullptr;
    std::optional<Date> clockSince_;
    LevelBars* levels_;
    KitLabel* position_;
    ProgressLine* line_;
    ChapterBar* chapters_;
    TakeBarButton* preview_;
    TakeBarButton* top_;
    TakeBarButton* stop_;
    EndOfScriptGlow* glow_;
};

}  // namespace quillaro
