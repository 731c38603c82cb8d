#include "quillaro/mcp/Transport.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Utf8.h"
#include "quillaro/platform/Descriptor.h"

namespace quillaro {
namespace {

bool isSpaceOrTab(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Only space separators and tabs: such a line gets no answer.
bool isBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const utf8::Step step = utf8::decode(line.substr(i));
        if (!isSpaceOrTab(step.codePoint)) return false;
        i += step.length;
    }
    return true;
}

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    enum class Next { line, overlong, end };

    // The next line without its ending, or overlong for a line past the limit (its bytes are
    // dropped as they arrive), or end when no bytes are left.
    Next next(std::string& line) {
        line.clear();
        bool overlong = false;
        for (;;) {
            if (pos_ == size_ && !fill()) {
                // A last line without a line ending is still a line.
                const bool pending = sawBytes_;
                sawBytes_ = false;
                if (!pending) return Next::end;
                return overlong || line.size() > Transport::maxLineBytes ? Next::overlong : Next::line;
            }
            sawBytes_ = true;
            const char* begin = buffer_ + pos_;
            const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', size_ - pos_));
            const std::size_t take = newline ? static_cast<std::size_t>(newline - begin) : size_ - pos_;
            if (!overlong) {
                // One byte of slack for the carriage return of a CRLF ending.
                if (line.size() + take > Transport::maxLineBytes + 1) {
                    overlong = true;
                    line.clear();
                    line.shrink_to_fit();
                } else {
                    line.append(begin, take);
                }
            }
            pos_ += take;
            if (newline) {
                ++pos_;
                sawBytes_ = false;
                if (!overlong && !line.empty() && line.back() == '\r') line.pop_back();
                if (!overlong && line.size() > Transport::maxLineBytes) overlong = true;
                return overlong ? Next::overlong : Next::line;
            }
        }
    }

private:
    bool fill() {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            pos_ = 0;
            size_ = static_cast<std::size_t>(n);
            return true;
        }
    }

    int fd_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool sawBytes_ = false;  // bytes of the current line were read (a last line without ending)
};

}  // namespace

void Transport::run(const Server& server, int inputFd, int outputFd) {
    LineReader reader(inputFd);
    std::string raw;
    for (;;) {
        const LineReader::Next next = reader.next(raw);
        if (next == LineReader::Next::end) return;

        std::optional<std::string> answer;
        if (next == LineReader::Next::overlong) {
            answer = Server::errorResponse(std::nullopt, RPCError::parse()).encoded();
        } else {
            const std::string line = utf8::sanitized(raw);
            if (isBlank(line)) continue;
            answer = server.handle(line);
        }
        if (!answer) continue;
        answer->push_back('\n');
        if (!writeAll(outputFd, *answer)) return;
    }
}

}  // namespace quillaro
