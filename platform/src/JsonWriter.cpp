/*
 * Writes JSON text straight into a growing buffer, without building a Json value first. Each value
 * or key calls separate, which uses comma_ to decide whether a comma is due, and then puts its
 * characters. The buffer is usually longer than the text, whose length is size_, until text cuts
 * it. Callers must keep begin and end calls paired and put a key before each value in an object,
 * as nothing here checks the nesting.
 */
#include "quillaro/platform/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

// The bytes a JSON string holds as they are: all but the quotation mark, the backslash and the
// control characters (DEL and every byte of UTF-8 included, as json::dump leaves them).
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    // The counter is an int because an unsigned char could never reach 256 to end the loop.
    for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

JsonWriter::JsonWriter(std::size_t capacity) : buffer_(capacity, '\0') {}

// Cuts off the unused tail and moves the buffer out, so it can only be called on a writer that is
// being given up.
std::string JsonWriter::text() && {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
}

// Doubling keeps many small puts cheap. The second operand covers a request larger than that, and
// an empty buffer, whose double is still 0.
void JsonWriter::grow(std::size_t count) { buffer_.resize(std::max(buffer_.size() * 2, size_ + count)); }

void JsonWriter::put(std::string_view text) { std::memcpy(room(text.size()), text.data(), text.size()); }

// For [1,2], beginArray clears comma_, the 1 goes in bare and sets it, and the 2 then gets its
// comma.
void JsonWriter::separate() {
    if (comma_) put(',');
    comma_ = true;
}

void JsonWriter::beginObject() {
    separate();
    put('{');
    comma_ = false;
}

void JsonWriter::endObject() {
    put('}');
    // The closed object is itself an item of what surrounds it, so whatever follows needs a comma,
    // even after an empty "{}".
    comma_ = true;
}

void JsonWriter::beginArray() {
    separate();
    put('[');
    comma_ = false;
}

void JsonWriter::endArray() {
    put(']');
    comma_ = true;
}

void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    put(':');
    // The value after the colon calls separate too and must not get a comma.
    comma_ = false;
}

void JsonWriter::string(std::string_view text) {
    separate();
    quoted(text);
}

// Copies each run of plain bytes in one go and stops only at those that need an escape.
void JsonWriter::quoted(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    put('"');
    unsigned char seen = 0;  // every byte or'ed: its high bit tells of UTF-8 to check
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t from = i;
        while (i < text.size() && plainBytes[static_cast<unsigned char>(text[i])]) seen |= static_cast<unsigned char>(text[i++]);
        put(text.substr(from, i - from));
        if (i == text.size()) break;
        const char c = text[i++];
        switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default: {
                char* at = room(6);
                std::memcpy(at, "\\u00", 4);
                at[4] = hex[(c >> 4) & 0xF];
                at[5] = hex[c & 0xF];
            }
        }
    }
    // Pure ASCII skips the check. Escaped bytes are missing from seen, but they are ASCII as well.
    if ((seen & 0x80) && !files::isValidUtf8(text)) throw JsonError("The value can't be written as JSON: invalid UTF-8.");
    put('"');
}

void JsonWriter::number(double value) {
    // Comes before separate, so that a refused number leaves no stray comma.
    if (!std::isfinite(value)) throw JsonError("A number is not finite.");
    separate();
    // The shortest form json::dump writes ("100.0", "1e+21"), by the same routine.
    std::array<char, 64> digits;
    const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    put({digits.data(), std::size_t(end - digits.data())});
}

void JsonWriter::integer(std::int64_t value) {
    separate();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room.
    std::array<char, 24> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    put({digits.data(), std::size_t(written.ptr - digits.data())});
}

void JsonWriter::boolean(bool value) {
    separate();
    put(value ? "true" : "false");
}

}  // namespace quillaro
