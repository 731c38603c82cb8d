#include "quillaro/platform/ScratchFiles.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>

#include <unistd.h>

#include "quillaro/platform/Files.h"

namespace quillaro::scratch {
namespace {

constexpr std::string_view suffix = ".tmp";

// The start time of a process in clock ticks after boot (field 22 of its stat line), or nothing
// when there is no such process.
std::optional<unsigned long long> startTime(long pid) {
    const auto line = files::read("/proc/" + std::to_string(pid) + "/stat");
    if (!line) return std::nullopt;
    // The command name in parentheses may hold spaces and parentheses itself: count from the last.
    std::size_t at = line->rfind(')');
    if (at == std::string::npos) return std::nullopt;
    // Fields 3 to 21 come before the start time.
    for (int field = 3; field <= 22; ++field) {
        at = line->find(' ', at + 1);
        if (at == std::string::npos) return std::nullopt;
    }
    unsigned long long ticks = 0;
    const char* begin = line->data() + at + 1;
    if (std::from_chars(begin, line->data() + line->size(), ticks).ec != std::errc()) return std::nullopt;
    return ticks;
}

const std::string& ownerTag() {
    static const std::string tag = [] {
        const long pid = static_cast<long>(::getpid());
        return std::to_string(pid) + "-" + std::to_string(startTime(pid).value_or(0));
    }();
    return tag;
}

struct Owner {
    long pid = 0;
    unsigned long long start = 0;
};

// The owner of a scratch name: the part between the last two full stops before ".tmp" holds the
// random part, the one before it the owner.
std::optional<Owner> ownerOf(std::string_view name) {
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(suffix)) return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - suffix.size());
    const std::size_t randomDot = stem.rfind('.');
    if (randomDot == std::string_view::npos || randomDot == 0) return std::nullopt;
    const std::string_view random = stem.substr(randomDot + 1);
    if (random.size() != 16 || random.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return std::nullopt;
    }
    stem = stem.substr(0, randomDot);
    const std::size_t ownerDot = stem.rfind('.');
    if (ownerDot == std::string_view::npos || ownerDot == 0) return std::nullopt;
    const std::string_view owner = stem.substr(ownerDot + 1);
    const std::size_t dash = owner.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    Owner result;
    const auto pidEnd = owner.data() + dash;
    if (std::from_chars(owner.data(), pidEnd, result.pid).ptr != pidEnd || result.pid <= 0) return std::nullopt;
    const auto startEnd = owner.data() + owner.size();
    if (std::from_chars(pidEnd + 1, startEnd, result.start).ptr != startEnd) return std::nullopt;
    return result;
}

}  // namespace

std::string nameFor(std::string_view name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return "." + std::string(name) + "." + ownerTag() + "." + digits + std::string(suffix);
}

bool isScratchName(std::string_view name) { return ownerOf(name).has_value(); }

bool isStale(std::string_view name) {
    const auto owner = ownerOf(name);
    if (!owner) return false;
    const auto start = startTime(owner->pid);
    return !start || *start != owner->start;
}

std::size_t removeStale(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    try {
        for (const auto& name : files::listNames(folder)) {
            if (!isStale(name)) continue;
            std::error_code error;
            if (std::filesystem::remove_all(folder / name, error) > 0 && !error) ++removed;
        }
    } catch (const FileError&) {
    }
    return removed;
}

}  // namespace quillaro::scratch
