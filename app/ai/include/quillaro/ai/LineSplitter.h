#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A line of the streamed body grew past the limit.
class LineTooLongError : public Error {
public:
    using Error::Error;
};

// Cuts a body that arrives in reads of any size into text lines: a line ends at a line feed, a
// carriage return, or the two together, also when a read ends between them. Each line is
// decoded as UTF-8 on its own (ill-formed bytes become U+FFFD), so a character split across
// reads comes out whole.
class LineSplitter {
public:
    static constexpr std::size_t maximumLine = std::size_t(1) << 20;

    // Calls `line(std::string)` for each line the bytes complete. Throws LineTooLongError once a
    // line holds more than maximumLine bytes.
    template <class Line>
    void feed(std::string_view bytes, Line&& line) {
        std::size_t at = 0;
        if (afterCarriageReturn_ && !bytes.empty()) {
            afterCarriageReturn_ = false;
            if (bytes.front() == '\n') at = 1;
        }
        while (at < bytes.size()) {
            const std::size_t end = lineBreak(bytes, at);
            if (end == std::string_view::npos) {
                append(bytes.substr(at));
                return;
            }
            append(bytes.substr(at, end - at));
            line(take());
            at = end + 1;
            if (bytes[end] == '\r') {
                if (at == bytes.size()) {
                    afterCarriageReturn_ = true;
                } else if (bytes[at] == '\n') {
                    ++at;
                }
            }
        }
    }

    // The body ended: the last line when it had no line break.
    template <class Line>
    void finish(Line&& line) {
        if (!partial_.empty()) line(take());
        afterCarriageReturn_ = false;
    }

    // Decodes UTF-8, ill-formed sequences replaced.
    static std::string decoded(std::string_view bytes);

private:
    // The first CR or LF from `at` on. (find_first_of asks memchr about every byte of the body.)
    static std::size_t lineBreak(std::string_view bytes, std::size_t at) {
        for (std::size_t i = at; i < bytes.size(); ++i) {
            if (bytes[i] == '\n' || bytes[i] == '\r') return i;
        }
        return std::string_view::npos;
    }
    void append(std::string_view bytes);
    std::string take();

    std::string partial_;
    bool afterCarriageReturn_ = false;
};

}  // namespace quillaro
