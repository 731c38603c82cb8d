#pragma once

// The mode and width of the take bar under the editor.

#include <optional>
#include <variant>

namespace quillaro {

struct TakeBarInputs {
    bool preparingTake = false;     // a take is being prepared
    std::optional<int> countdown;   // seconds left of a running countdown
    bool recording = false;
    bool startingPractice = false;  // reading without recording is starting
    bool following = false;         // the cue display follows the voice

    bool operator==(const TakeBarInputs&) const = default;
};

struct TakeBarMode {
    struct CountingDown {
        int seconds = 0;
        bool operator==(const CountingDown&) const = default;
    };
    struct Rest {
        bool operator==(const Rest&) const = default;
    };
    struct Preparing {
        bool operator==(const Preparing&) const = default;
    };
    struct Recording {
        bool operator==(const Recording&) const = default;
    };
    struct Practising {
        bool operator==(const Practising&) const = default;
    };
    std::variant<CountingDown, Rest, Preparing, Recording, Practising> value;

    bool isActive() const { return !std::holds_alternative<Rest>(value); }
    // Recording first, then a countdown, preparing, following, and otherwise rest.
    static TakeBarMode resolve(const TakeBarInputs& inputs);

    bool operator==(const TakeBarMode&) const = default;
};

struct TakeBarLayout {
    enum class Density { minimal, compact, full };  // ordered: minimal < compact < full
    static constexpr double margin = 16;            // kept free on each side

    Density density = Density::full;
    double width = 0;

    // The fullest density whose width fits the available width less the margins; minimal when
    // none does. A countdown is full or minimal, never compact.
    static TakeBarLayout fitting(const TakeBarMode& mode, double availableWidth);

    bool operator==(const TakeBarLayout&) const = default;
};

}  // namespace quillaro
