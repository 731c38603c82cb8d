#pragma once

#include <optional>
#include <variant>

#include "quillaro/link/LinkMessage.h"

namespace quillaro {

// The phone camera's state at the moment a message from the computer is decided.
struct PhoneCameraSnapshot {
    bool isOpen = false;                     // the camera screen is open and can record
    std::optional<CameraSettings> settings;  // the settings in force, when the phone has them
    std::optional<Uuid> recording;           // the take being recorded
    std::optional<double> startTime;         // phone link-clock seconds the recording began

    bool operator==(const PhoneCameraSnapshot&) const = default;
};

// What the phone does in answer to one message.
struct PhoneCommand {
    struct Reply {
        LinkMessage message;
        bool operator==(const Reply&) const = default;
    };
    struct Apply {
        CameraSettings settings;
        bool operator==(const Apply&) const = default;
    };
    struct StartTake {
        Uuid take;
        bool operator==(const StartTake&) const = default;
    };
    struct StopTake {
        Uuid take;
        bool operator==(const StopTake&) const = default;
    };
    struct SendChunks {
        ChunkRequest request;
        bool operator==(const SendChunks&) const = default;
    };
    struct MarkSent {
        Uuid take;
        bool operator==(const MarkSent&) const = default;
    };
    struct SendInventory {
        bool operator==(const SendInventory&) const = default;
    };
    struct Ignore {
        bool operator==(const Ignore&) const = default;
    };

    std::variant<Reply, Apply, StartTake, StopTake, SendChunks, MarkSent, SendInventory, Ignore> value;

    template <class T>
    const T* getIf() const {
        return std::get_if<T>(&value);
    }
    bool operator==(const PhoneCommand&) const = default;
};

// The rules by which the phone answers the computer's messages: pure, one command a message.
namespace PhoneCommands {

// The oldest start request, in seconds on the computer's clock, that the phone still obeys.
inline constexpr double startLimit = 1.5;

// `now` is the phone's link clock; `macNow` its guess of the computer's link clock now, none
// before the first ping.
PhoneCommand decide(const LinkMessage& message, const PhoneCameraSnapshot& camera, double now,
                    std::optional<double> macNow);

}  // namespace PhoneCommands

}  // namespace quillaro
