#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/library/ScriptVersion.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

class ScriptLibrary;

// The version history of the library's scripts, addressed by script file. Versions are text
// files in ".versions/<identity>/" indexed by "library.sqlite" beside that folder; the app and the
// protocol server use both at once, each change under the library lock (LibraryLock.h). Listing
// and queries answer empty instead of failing.
struct VersionStore {
    std::filesystem::path root;  // the ".versions" folder
    std::shared_ptr<const Clock> clock = SystemClock::shared();

    static VersionStore alongside(const ScriptLibrary& library);
    static std::int64_t words(std::string_view text);

    // A new version of the text, current from now on; nothing when the text is blank. Its name
    // is later than every version already there, and never replaces a file another process
    // wrote in the same millisecond.
    std::optional<ScriptVersion> snapshot(const std::string& text, const std::filesystem::path& script,
                                          const std::string& label) const;
    std::vector<ScriptVersion> versions(const std::filesystem::path& script) const;  // newest first
    // The version with its label trimmed; a blank label changes nothing.
    ScriptVersion rename(const ScriptVersion& version, const std::string& label,
                         const std::filesystem::path& script) const;
    std::optional<std::string> read(const ScriptVersion& version, const std::filesystem::path& script) const;
    void deleteVersion(const ScriptVersion& version, const std::filesystem::path& script) const;
    void discardHistory(const std::filesystem::path& script) const;
    std::optional<Date> latestVersionDate(const std::filesystem::path& script) const;
    // Whether the text differs from the newest version; false without one.
    bool differsFromLatest(const std::string& text, const std::filesystem::path& script) const;
    std::optional<std::string> currentIdentifier(const std::filesystem::path& script) const;
    std::optional<ScriptVersion> currentVersion(const std::filesystem::path& script) const;
    void markCurrent(const ScriptVersion& version, const std::filesystem::path& script) const;
    // After a save: keeps the current marker only while the text still equals that version.
    void confirmCurrent(const std::string& text, const std::filesystem::path& script) const noexcept;

    // Removes what writers that ended before they were done left in the history: scratch files,
    // and (when nobody is writing) label side files once their versions are indexed.
    void removeStaleScratchFiles() const;
};

// How text is added to the end of a script: always as a new paragraph.
namespace ScriptText {
std::string appending(std::string_view addition, std::string_view existing);
}

}  // namespace quillaro
