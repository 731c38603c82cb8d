#pragma once

#include <string>

namespace quillaro {

struct RecordingClock {
    RecordingClock() = delete;

    // "01:15" below an hour, "1:00:00" from an hour on; whole seconds, negative and not-a-number
    // values as 00:00.
    static std::string format(double seconds);
};

}  // namespace quillaro
