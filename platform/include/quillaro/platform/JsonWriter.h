#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quillaro/platform/Json.h"

namespace quillaro {

// Compact JSON text written straight into one growing buffer, byte for byte what json::dump makes
// of the same values, without a tree in between: for large documents that are saved often. The
// caller writes a well-formed sequence (a key before each member's value); commas come by
// themselves. A writer that threw is not used again.
class JsonWriter {
public:
    explicit JsonWriter(std::size_t capacity = 256);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    // Invalid UTF-8 throws JsonError.
    void string(std::string_view text);
    // NaN and the infinities throw JsonError.
    void number(double value);
    void integer(std::int64_t value);
    void boolean(bool value);

    std::string text() &&;
    // What has been written so far.
    std::string_view written() const { return {buffer_.data(), size_}; }

private:
    char* room(std::size_t count) {
        if (size_ + count > buffer_.size()) grow(count);
        char* at = buffer_.data() + size_;
        size_ += count;
        return at;
    }
    void grow(std::size_t count);
    void put(char c) { *room(1) = c; }
    void put(std::string_view text);
    void separate();
    void quoted(std::string_view text);

    std::string buffer_;  // its size is the room; the text is its first size_ bytes
    std::size_t size_ = 0;
    bool comma_ = false;  // whether the next key or element follows another
};

// The tree of what a type's `write(JsonWriter&)` makes: its toJson, for types written as text.
template <class T>
Json treeOf(const T& value) {
    JsonWriter out;
    value.write(out);
    return json::parse(out.written());
}

}  // namespace quillaro
