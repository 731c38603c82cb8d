/*
 * Formats log records and passes them to a sink if one is set, or else to standard error as one
 * line each. The threshold is an atomic, while the sink is shared under a mutex. write doesn't
 * look at the threshold itself; enabled is there to be asked beforehand.
 */
#include "quillaro/platform/Logger.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <errno.h>
#include <unistd.h>

namespace quillaro {
namespace {

// The environment is read once, at first use. An unset variable or an unknown name gives notice.
std::atomic<int>& threshold() {
    static std::atomic<int> level = [] {
        const char* env = std::getenv("QUILLARO_LOG_LEVEL");
        auto named = env ? Logger::levelNamed(env) : std::nullopt;
        return static_cast<int>(named.value_or(LogLevel::notice));
    }();
    return level;
}

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

// Hold sinkMutex for as long as the reference is used.
Logger::Sink& sink() {
    static Logger::Sink s;
    return s;
}

// Keeps a message on one line and its control characters visible: 0x1b becomes \x1b. Tabs stay.
std::string escaped(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    // Unsigned, or the bytes of UTF-8 could be negative and be taken for control characters.
    for (unsigned char c : message) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string timeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    return text;
}

// A write may take only part of the line, so the loop goes on from there. After an error other
// than an interruption the rest is dropped, as there is nowhere left to report it.
void writeToStandardError(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

}  // namespace

// Relies on the values of LogLevel rising with severity.
bool Logger::enabled(LogLevel level) { return static_cast<int>(level) >= threshold().load(); }

void Logger::setThreshold(LogLevel level) { threshold().store(static_cast<int>(level)); }

// The match is exact: "Debug" gives nothing.
std::optional<LogLevel> Logger::levelNamed(std::string_view name) {
    for (auto level : {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error, LogLevel::fault}) {
        if (levelName(level) == name) return level;
    }
    return std::nullopt;
}

std::string_view Logger::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::notice: return "notice";
        case LogLevel::error: return "error";
        case LogLevel::fault: return "fault";
    }
    return "notice";
}

// An empty sink brings back the output to standard error.
void Logger::setSink(Sink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

void Logger::write(LogLevel level, const std::string& message) const {
    const std::string text = escaped(message);
    {
        // The sink runs under the lock, so records reach it one at a time. It must not log or call
        // setSink itself, as the mutex isn't recursive.
        std::lock_guard lock(sinkMutex());
        if (sink()) {
            sink()(Record{level, category_, text});
            return;
        }
    }
    std::string line = timeStamp();
    line += ' ';
    line += program_invocation_short_name;
    line += '[' + std::to_string(::getpid()) + "] <";
    line += levelName(level);
    line += "> [";
    line += subsystem;
    line += ':';
    line += category_;
    line += "] ";
    line += text;
    line += '\n';
    // Sent as one string, so that lines from several threads are unlikely to mix.
    writeToStandardError(line);
}

}  // namespace quillaro
