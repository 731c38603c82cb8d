#pragma once

// The status line of the floating controller panel.

#include <optional>
#include <string>
#include <variant>

namespace quillaro {

struct ControllerStatus {
    struct CountingDown {
        int seconds = 0;  // left
        bool operator==(const CountingDown&) const = default;
    };
    struct Recording {
        int seconds = 0;  // recorded
        bool operator==(const Recording&) const = default;
    };
    struct Ready {
        bool operator==(const Ready&) const = default;
    };
    struct Preparing {
        bool operator==(const Preparing&) const = default;
    };
    struct Practising {
        bool operator==(const Practising&) const = default;
    };
    using Value = std::variant<CountingDown, Recording, Ready, Preparing, Practising>;

    // The colour role of the status.
    enum class Tone { neutral, waiting, recording, practising };

    // The take controller's step as the status sees it.
    struct TakeStep {
        struct CountingDown {
            int seconds = 0;
            bool operator==(const CountingDown&) const = default;
        };
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        struct Preparing {
            bool operator==(const Preparing&) const = default;
        };
        struct Running {
            bool operator==(const Running&) const = default;
        };
        std::variant<CountingDown, Idle, Preparing, Running> value;
        bool operator==(const TakeStep&) const = default;
    };

    Value value;

    ControllerStatus(Value v) : value(v) {}  // NOLINT: a status is its case
    // An idle take is practising while reading is under way; a running take without recorded
    // seconds has recorded 0.
    ControllerStatus(const TakeStep& take, bool reading, std::optional<int> recordingSeconds);

    std::string label() const;
    Tone tone() const;
    bool stepsBack() const;  // false only when ready

    // Whole seconds as minutes and seconds, each at least two digits: 65 is 01:05, 6000 is
    // 100:00; negative seconds read as 0.
    static std::string clock(int seconds);

    bool operator==(const ControllerStatus&) const = default;
};

}  // namespace quillaro
