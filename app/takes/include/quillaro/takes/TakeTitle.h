#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillaro {

// The name a take row shows. A take named automatically (its name ends in the take's date and
// time) is called by its number in the list, after its chapter when it was recorded for one:
// "Take 3", "Intro · Take 3". Any other name is shown as it is, without its extension.
struct TakeTitle {
    TakeTitle() = delete;

    static std::string of(const std::filesystem::path& take, int number, const std::optional<std::string>& chapter);
    // The number of the take at `position` (0 for the newest) of a list of `count`: the oldest is 1.
    static int number(std::size_t position, std::size_t count) { return int(count - position); }
};

}  // namespace quillaro
