#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

// The phone's sending of takes to the computer while the phone app is in the background: whether
// there is work, when it counts as finished, and what the phone shows meanwhile.
struct BackgroundSend {
    struct Take {
        std::optional<std::int64_t> byteCount;  // once the file's size is known
        std::int64_t requested = 0;             // bytes the computer has asked for so far
        bool operator==(const Take&) const = default;
    };

    std::vector<Take> takes;
    bool isRecording = false;
    bool isConnected = false;
    double secondsQuiet = 0;

    static std::string_view title();
    static constexpr double quietLimit = 20.0;

    bool hasWork() const;
    bool isFinished() const;
    std::int64_t totalBytes() const;
    std::int64_t sentBytes() const;
    std::optional<int> percent() const;
    std::string subtitle() const;

    bool operator==(const BackgroundSend&) const = default;
};

}  // namespace quillaro
