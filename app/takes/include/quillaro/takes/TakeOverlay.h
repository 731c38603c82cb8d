#pragma once

#include <QWidget>

#include <optional>

#include "quillaro/display/TakePhase.h"
#include "quillaro/engine/SpeechModelProgress.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The ring badge of a countdown over a small camera preview: 104 points, a white arc of
// seconds / 5 from the top, clockwise, over a faint track, and the number, which comes in
// shrinking from 1.5 times as it fades in (a plain fade under Reduce Motion).
class CompactCountdown : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 104;
    // The full countdown of a take.
    static constexpr int countdownSeconds = 5;

    explicit CompactCountdown(int seconds, QWidget* parent = nullptr);

    void setSeconds(int seconds);
    int seconds() const { return seconds_; }
    // seconds / 5, within 0 and 1.
    static double ringFraction(int seconds);
    // "Recording starts in 3".
    static QString accessibleText(int seconds);
    double shownFraction() const { return ring_.value(); }
    const MotionValue& ring() const { return ring_; }
    // 0 as a new number comes, 1 once it is in.
    double numberPresence() const { return number_.value(); }
    // The badge's own opacity, set by the overlay it sits in.
    void setOpacity(double opacity);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int seconds_;
    double opacity_ = 1;
    MotionValue ring_;
    MotionValue number_;
};

// The dark scrim over a picture while a take is being started: "Getting speech ready" while
// speech is prepared, with the model download's progress when one runs, then the countdown. The
// full form covers the cue display with a big number; the compact form covers a small camera
// preview with a ring badge. In every other phase it shows nothing. It takes no clicks; the host
// sizes it over the picture and passes the phase and the download on every change.
class TakeOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Form { none, preparing, countdown };
    struct Look {
        double scrim = 0;  // black's opacity
        int padding = 0;
        bool operator==(const Look&) const = default;
    };

    explicit TakeOverlay(bool compact, QWidget* parent = nullptr);

    static Form form(const TakePhase& phase);
    static Look look(bool compact);
    // The line under "Getting speech ready".
    static QString detail(const std::optional<ModelDownloadProgress>& download);

    void setPhase(const TakePhase& phase);
    void setDownload(std::optional<ModelDownloadProgress> download);

    bool isCompact() const { return compact_; }
    // What is shown, or fading out.
    Form shown() const { return shown_; }
    std::optional<int> seconds() const { return seconds_; }
    QString detailText() const { return detail(download_); }
    // 0 gone, 1 in place.
    double presence() const { return presence_.value(); }
    CompactCountdown* compactCountdown() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(Form form);
    void paintPreparing(QPainter& painter, const QRectF& area);
    void paintCountdown(QPainter& painter, const QRectF& area);
    void placeBadge();

    bool compact_;
    Form shown_ = Form::none;
    std::optional<int> seconds_;
    std::optional<ModelDownloadProgress> download_;
    CompactCountdown* badge_ = nullptr;
    MotionValue presence_;
    MotionValue turn_;
    // The full countdown's digits rolling down: 0 when a new number arrives, 1 once in place.
    MotionValue roll_;
};

}  // namespace quillaro
