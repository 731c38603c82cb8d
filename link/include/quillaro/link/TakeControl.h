#pragma once

#include <cstddef>
#include <functional>

#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The computer asks the phone to start filming the take it names, at its link-clock time.
// JSON {"take", "macTime"}.
struct StartTake {
    Uuid take;
    double macTime = 0;

    Json toJson() const;
    static StartTake fromJson(const Json& json);
    bool operator==(const StartTake&) const = default;
};

// The phone's recording of a take began at this phone link-clock time. JSON {"take", "startTime"}.
struct TakeStarted {
    Uuid take;
    double startTime = 0;

    Json toJson() const;
    static TakeStarted fromJson(const Json& json);
    bool operator==(const TakeStarted&) const = default;
};

// The computer's take stopped at this link-clock time. JSON {"take", "macTime"}.
struct StopTake {
    Uuid take;
    double macTime = 0;

    Json toJson() const;
    static StopTake fromJson(const Json& json);
    bool operator==(const StopTake&) const = default;
};

// The phone's recording of a take ended, this many seconds long. JSON {"take", "duration"}.
struct TakeStopped {
    Uuid take;
    double duration = 0;

    Json toJson() const;
    static TakeStopped fromJson(const Json& json);
    bool operator==(const TakeStopped&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::StartTake> {
    std::size_t operator()(const quillaro::StartTake& v) const noexcept;
};
template <>
struct std::hash<quillaro::TakeStarted> {
    std::size_t operator()(const quillaro::TakeStarted& v) const noexcept;
};
template <>
struct std::hash<quillaro::StopTake> {
    std::size_t operator()(const quillaro::StopTake& v) const noexcept;
};
template <>
struct std::hash<quillaro::TakeStopped> {
    std::size_t operator()(const quillaro::TakeStopped& v) const noexcept;
};
