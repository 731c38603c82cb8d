#include "quillaro/platform/UserDefaults.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Logger.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace {

const Logger& log() {
    static const Logger logger("defaults");
    return logger;
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw UserDefaultsError("Could not save the settings: " + what + ": " + std::strerror(error) + ".");
}

// The whole file, or nothing with the reason in `error` (ENOENT when it does not exist). Only a
// regular file is read, and it is opened without blocking: a FIFO or a device at the path would
// otherwise hold the caller until someone writes to it.
std::optional<std::string> readFile(const std::filesystem::path& path, int& error) {
    error = 0;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// Why the file cannot be read, naming it, for the log and the user.
std::string unreadable(const std::filesystem::path& path, int error) {
    std::string reason = error == EISDIR ? "it is a folder, not a file"
                         : error == EINVAL ? "it is not a regular file"
                                           : std::strerror(error);
    reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return "The settings file " + path.string() + " can't be read (" + reason + ")";
}

// The document in the text, or nothing when it is not a JSON object; `problem` then says why,
// with the parser's line and column for text that is not JSON at all.
std::optional<Json> parseDocument(const std::string& text, std::string& problem) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error ...":
        // the reader needs the place and the reason, not the exception's name.
        std::string what = error.what();
        if (const std::size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        if (what.starts_with("parse error at ")) what.erase(0, std::string_view("parse error at ").size());
        problem = "is not valid JSON (" + what + ")";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = "is not a JSON object";
        return std::nullopt;
    }
    return document;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path folder, std::string domain,
                           std::shared_ptr<const Clock> clock)
    : folder_(std::move(folder)),
      domain_(std::move(domain)),
      path_(folder_ / (domain_ + ".json")),
      clock_(std::move(clock)) {}

std::filesystem::path UserDefaults::standardFolder() { return xdg::configHome() / "quillaro"; }

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardFolder(), std::string(standardDomain));
    return defaults;
}

Json UserDefaults::read() const {
    int error = 0;
    auto text = readFile(path_, error);
    if (!text && error != ENOENT) {
        // Kept as it was: the last document read plus this run's changes.
        report(unreadable(path_, error));
        std::lock_guard lock(mutex_);
        return cachedDocument_;
    }
    std::lock_guard lock(mutex_);
    if (text != cachedText_) {
        std::string problem;
        auto document = text ? parseDocument(*text, problem) : std::optional<Json>(Json::object());
        if (!document) {
            log().error("The settings file ", path_.string(), " ", problem, "; reading it as empty.");
        }
        cachedDocument_ = document.value_or(Json::object());
        cachedText_ = std::move(text);
    }
    return cachedDocument_;
}

void UserDefaults::report(const std::string& problem) const {
    ProblemHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (problem_ == problem) return;
        problem_ = problem;
        handler = onProblem_;
    }
    log().error(problem, "; this run's settings are kept until it ends.");
    if (handler) handler(problem);
}

std::optional<std::string> UserDefaults::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

void UserDefaults::setProblemHandler(ProblemHandler handler) {
    std::lock_guard lock(mutex_);
    onProblem_ = std::move(handler);
}

Json UserDefaults::dictionary() const { return read(); }

std::optional<Json> UserDefaults::value(std::string_view key) const {
    Json document = read();
    auto it = document.find(key);
    if (it == document.end()) return std::nullopt;
    return *it;
}

std::optional<bool> UserDefaults::boolValue(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<double> UserDefaults::numberValue(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::int64_t> UserDefaults::integerValue(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    try {
        return json::asInteger(*v);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

void UserDefaults::set(std::string_view key, Json value) {
    update([&](Json& document) { document[std::string(key)] = std::move(value); });
}

void UserDefaults::remove(std::string_view key) {
    update([&](Json& document) { document.erase(std::string(key)); });
}

void UserDefaults::update(const std::function<void(Json& document)>& change) {
    // Everything from reading the current document to renaming the new one happens under the lock,
    // so a change made meanwhile by another process is never overwritten with an old copy.
    std::optional<Descriptor> fileLock;
    std::optional<std::string> failure;
    Json document = Json::object();
    try {
        fileLock.emplace(lockAndRead(document));
    } catch (const UserDefaultsError& error) {
        failure = error.what();
        std::lock_guard lock(mutex_);
        document = cachedDocument_;
    }

    const Json before = document;
    change(document);
    const std::string text = json::dump(document, 2) + "\n";
    // A change to what the file holds already writes nothing: no file replaced, no disk flush
    // (every start stores the open script again).
    if (!failure && document == before) {
        std::lock_guard lock(mutex_);
        cachedDocument_ = std::move(document);
        return;
    }
    if (!failure) {
        try {
            replaceFile(text);
        } catch (const UserDefaultsError& error) {
            failure = error.what();
        }
    }

    {
        std::lock_guard lock(mutex_);
        cachedDocument_ = std::move(document);
        if (!failure) cachedText_ = text;
    }
    if (failure) {
        // The change holds for this run; the file is left as it was.
        std::string problem = *failure;
        if (problem.ends_with('.')) problem.pop_back();
        report(problem);
        throw UserDefaultsError(*failure);
    }
}

Descriptor UserDefaults::lockAndRead(Json& document) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) fail(folder_.string(), ec.value());

    const std::string lockPath = path_.string() + ".lock";
    Descriptor lockFd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lockFd.get() < 0) fail(lockPath, errno);
    while (::flock(lockFd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) fail(lockPath, errno);
    }

    int error = 0;
    const auto current = readFile(path_, error);
    // A document that exists but cannot be read is not replaced by one that lacks its keys.
    if (!current && error != ENOENT) {
        throw UserDefaultsError(unreadable(path_, error) + ".");
    }
    if (current) {
        std::string problem;
        if (auto parsed = parseDocument(*current, problem)) {
            document = std::move(*parsed);
        } else {
            // Keep the unreadable file for the user to recover: never write over it.
            const std::string base = path_.string() + ".corrupt-" + files::utcStamp(clock_->wallNow());
            std::string aside = base;
            for (int n = 2; ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0; ++n) {
                if (errno != EEXIST) fail(path_.string(), errno);
                aside = base + "-" + std::to_string(n);
            }
            log().error("The settings file ", path_.string(), " ", problem, "; moved it to ", aside, ".");
        }
    }
    return lockFd;
}

void UserDefaults::replaceFile(const std::string& text) const {
    std::string temporary = (folder_ / ("." + domain_ + ".json.XXXXXX")).string();
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) fail(temporary, errno);
    try {
        if (!writeAll(out.get(), text)) fail(temporary, errno);
        if (::fsync(out.get()) != 0) fail(temporary, errno);
        if (!out.close()) fail(temporary, errno);
        if (::rename(temporary.c_str(), path_.c_str()) != 0) fail(path_.string(), errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself lasts only once the folder is synced.
    Descriptor dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace quillaro
