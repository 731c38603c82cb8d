#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace quillaro {

enum class LogLevel { debug, info, notice, error, fault };

// A value the log must never show (a key, a token, a user's text): it is written as "<private>".
template <class T>
struct Redacted {
    const T& value;
};
template <class T>
Redacted<T> redacted(const T& value) {
    return {value};
}

// One category of the application's log, under the subsystem "com.tovanely.Quillaro". Lines go
// to standard error, one write per line so threads and processes don't interleave them; control
// characters in messages are escaped, so a logged name cannot forge a line. Records below the
// threshold (notice unless $QUILLARO_LOG_LEVEL names debug, info, notice, error or fault) are
// dropped before their message is built.
class Logger {
public:
    static constexpr std::string_view subsystem = "com.tovanely.Quillaro";

    explicit Logger(std::string category) : category_(std::move(category)) {}
    const std::string& category() const { return category_; }

    template <class... Parts>
    void log(LogLevel level, const Parts&... parts) const {
        if (!enabled(level)) return;
        std::ostringstream message;
        (append(message, parts), ...);
        write(level, message.str());
    }
    template <class... Parts>
    void debug(const Parts&... parts) const { log(LogLevel::debug, parts...); }
    template <class... Parts>
    void info(const Parts&... parts) const { log(LogLevel::info, parts...); }
    template <class... Parts>
    void notice(const Parts&... parts) const { log(LogLevel::notice, parts...); }
    template <class... Parts>
    void error(const Parts&... parts) const { log(LogLevel::error, parts...); }
    template <class... Parts>
    void fault(const Parts&... parts) const { log(LogLevel::fault, parts...); }

    static bool enabled(LogLevel level);
    static void setThreshold(LogLevel level);
    static std::optional<LogLevel> levelNamed(std::string_view name);
    static std::string_view levelName(LogLevel level);

    // Where records go instead of standard error (tests, a host that has its own log); an empty
    // sink restores standard error.
    struct Record {
        LogLevel level;
        std::string_view category;
        std::string_view message;  // already escaped
    };
    using Sink = std::function<void(const Record&)>;
    static void setSink(Sink sink);

private:
    template <class T>
    static void append(std::ostringstream& out, const T& part) {
        out << part;
    }
    template <class T>
    static void append(std::ostringstream& out, const Redacted<T>&) {
        out << "<private>";
    }
    void write(LogLevel level, const std::string& message) const;

    std::string category_;
};

}  // namespace quillaro
