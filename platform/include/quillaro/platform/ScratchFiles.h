#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Hidden files that stand in for a file while it is being written, named after their owner so
// that one left behind by a crashed process is known for what it is:
// ".<name>.<pid>-<start time>.<random>.tmp", the owner's process id and its start time in clock
// ticks after boot (a reused process id has another start time).
namespace quillaro::scratch {

// A scratch name for a file that will become `name`, owned by this process.
std::string nameFor(std::string_view name);
// Whether the name is a scratch name at all.
bool isScratchName(std::string_view name);
// Whether it is a scratch name whose owner has ended.
bool isStale(std::string_view name);
// Removes the folder's stale scratch files (and stale scratch folders of a move with everything
// in them); gives how many went. A folder that can't be read has none.
std::size_t removeStale(const std::filesystem::path& folder);

}  // namespace quillaro::scratch
