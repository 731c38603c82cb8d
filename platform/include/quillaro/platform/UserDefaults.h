#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Clock.h"
#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/Error.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// The settings document could not be written (its folder or file refused it).
class UserDefaultsError : public Error {
public:
    using Error::Error;
};

// The user defaults of one preferences domain: one JSON object in "<folder>/<domain>.json", keys
// as the settings name them, values as JSON. The application and the command-line program use
// the same file at once:
// - every read sees the file as it stands (re-parsed only when its bytes changed);
// - every change is a read-modify-write of the file under an advisory lock ("<domain>.json.lock",
//   flock), written to a temporary file, synced and renamed over the document, so neither a crash
//   nor the other process loses keys;
// - a document that is not a JSON object reads as empty and, at the next change, is moved aside
//   as "<domain>.json.corrupt-<UTC time stamp>", never overwritten;
// - a path that cannot be read (a folder, a FIFO, no permission) is never opened for blocking
//   reads nor replaced: reads and changes of this run are kept in memory, and the problem is
//   logged and handed to the problem handler once.
// Safe to use from several threads.
class UserDefaults {
public:
    static constexpr std::string_view standardDomain = "com.tovanely.Quillaro";

    UserDefaults(std::filesystem::path folder, std::string domain,
                 std::shared_ptr<const Clock> clock = SystemClock::shared());
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's domain in $XDG_CONFIG_HOME/quillaro, shared by every caller of a process.
    static UserDefaults& standard();
    static std::filesystem::path standardFolder();

    const std::string& domain() const { return domain_; }
    const std::filesystem::path& path() const { return path_; }

    // The whole document (an object; empty when the file is missing or unreadable).
    Json dictionary() const;
    std::optional<Json> value(std::string_view key) const;
    bool contains(std::string_view key) const { return value(key).has_value(); }
    // Typed reads: nothing when the key is absent or holds another type.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<double> numberValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;  // whole numbers only
    std::optional<std::string> stringValue(std::string_view key) const;

    // Changes. Each throws UserDefaultsError when the document cannot be written (the change still
    // holds for this run, in memory) and JsonError for a value holding a non-finite number (nothing
    // changes); the file is then left as it was.
    void set(std::string_view key, Json value);
    void remove(std::string_view key);
    // Several changes in one locked read-modify-write: `change` receives the current document.
    void update(const std::function<void(Json& document)>& change);

    // The latest reason the file could not be read or written, naming it; nothing while all went
    // well. The handler hears each new reason once, on the thread that met it.
    using ProblemHandler = std::function<void(const std::string& problem)>;
    std::optional<std::string> problem() const;
    void setProblemHandler(ProblemHandler handler);

private:
    Json read() const;
    void report(const std::string& problem) const;
    // Holds the advisory lock and reads the current document into `document`.
    Descriptor lockAndRead(Json& document) const;
    void replaceFile(const std::string& text) const;

    std::filesystem::path folder_;
    std::string domain_;
    std::filesystem::path path_;
    std::shared_ptr<const Clock> clock_;
    mutable std::mutex mutex_;
    mutable std::optional<std::string> cachedText_;
    mutable Json cachedDocument_ = Json::object();
    mutable std::optional<std::string> problem_;
    ProblemHandler onProblem_;
};

}  // namespace quillaro
