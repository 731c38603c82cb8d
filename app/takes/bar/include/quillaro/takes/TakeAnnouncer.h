#pragma once

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/display/TakePhase.h"

namespace quillaro {

class CuelineSettings;
class Recorder;
class TakeController;
class Timeline;

// What the take bar reports after a take and while reading: a saved take for 5 s, or, once for
// the whole installation and only when it is the only movie in its folder, the first-take card
// for 9 s with a confetti burst; and the reading-finished event, timed from when the bar left
// rest. It follows the take's phase itself; the bar tells it on every change whether it is live
// and whether the reading has reached the end. Main thread only; waits on the timeline.
class TakeAnnouncer : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        TakeController* take = nullptr;
        Recorder* recorder = nullptr;
        CuelineSettings* settings = nullptr;
        std::shared_ptr<Timeline> timeline;
        // Sends a usage event; empty for none.
        std::function<void(const TelemetryEvent&)> analytics;
    };

    static constexpr std::chrono::seconds savedLifetime{5};
    static constexpr std::chrono::seconds firstTakeLifetime{9};

    explicit TakeAnnouncer(Inputs inputs, QObject* parent = nullptr);

    const std::optional<std::filesystem::path>& saved() const { return saved_; }
    const std::optional<std::filesystem::path>& firstTake() const { return firstTake_; }
    // When the burst started, in timeline seconds; it stays once set.
    const std::optional<double>& burstAt() const { return burstAt_; }
    const std::optional<double>& liveSince() const { return liveSince_; }

    // A running take that became idle with a saved file and no recorder failure is announced.
    void takeEnded(const TakePhase& from, const TakePhase& to);
    // The first-take card after the installation's one claim, else the saved notice.
    void announce(const std::filesystem::path& recording);
    // Whether the bar is out of rest and the live reading is at the script's end. The first call
    // tells how things stand when the bar is made, and changes nothing: a bar made while live
    // does not know when the reading began.
    void follow(bool live, bool finished);
    void dismissFirstTake();

signals:
    void savedChanged();
    void firstTakeChanged();
    void burstStarted();

private:
    // The bar left rest (true) or came back to it.
    void markLive(bool live);
    // The reading reached the end of the script (true) or left it.
    void readingFinished(bool finished);
    void setSaved(std::optional<std::filesystem::path> saved);
    void setFirstTake(std::optional<std::filesystem::path> firstTake);

    Inputs in_;
    TakePhase phase_;
    std::optional<std::filesystem::path> saved_;
    std::optional<std::filesystem::path> firstTake_;
    std::optional<double> burstAt_;
    std::optional<double> liveSince_;
    std::optional<bool> live_;
    std::optional<bool> finished_;
    // A lifetime scheduled for an older value finds its number stale.
    std::uint64_t savedGeneration_ = 0;
    std::uint64_t firstTakeGeneration_ = 0;
};

}  // namespace quillaro
