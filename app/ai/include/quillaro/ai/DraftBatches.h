#pragma once

#include <string>
#include <string_view>

namespace quillaro {

// The draft's text as pieces arrive, released in batches at least `interval` seconds apart on
// the uptime clock: a piece that comes sooner waits with the pending text until a later piece
// or the end brings it out. There is no timer.
class DraftBatches {
public:
    static constexpr double interval = 0.08;

    explicit DraftBatches(double start) : last_(start) {}

    // Adds a piece that arrived at `now`; whether text() grew and should be shown.
    bool add(std::string_view piece, double now);
    // Moves the pending text in at the end; whether text() grew.
    bool flush();
    // Everything released so far.
    const std::string& text() const { return released_; }

private:
    std::string released_;
    std::string pending_;
    double last_;
};

}  // namespace quillaro
