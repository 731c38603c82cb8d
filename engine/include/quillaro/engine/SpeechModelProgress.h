#pragma once

#include <cstdint>
#include <string>

namespace quillaro {

// How far a speech-model installation has come: the growth of the model folder against the
// model's expected size.
struct ModelDownloadProgress {
    std::int64_t bytes = 0;
    std::int64_t expected = 0;

    // The share done, 0...1; 0 while nothing is expected.
    double fraction() const;
    // "12 MB of about 226 MB", or "12 MB downloaded" while nothing is expected (MB of 1,000,000
    // bytes, rounded half away from zero).
    std::string summary() const;

    bool operator==(const ModelDownloadProgress&) const = default;
};

}  // namespace quillaro
