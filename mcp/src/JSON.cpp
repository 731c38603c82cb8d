/*
 * Turns JSON text into JSON values and back. Decoding feeds the nlohmann event parser into one of
 * two handlers: Counter only tallies values and nesting against the caller's limits, while Builder
 * assembles the tree on an explicit stack. The limited decode runs both in that order over the
 * same text, the plain one only Builder. A handler that returns false ends the parse, which the
 * caller sees as nullopt. Encoding walks the tree recursively and appends to one string.
 */
#include "quillaro/mcp/JSON.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Utf8.h"

namespace quillaro {
namespace {

// Deeper documents are refused: freeing or printing them would recurse past the stack.
constexpr std::size_t maxDepth = 512;

// Builds a JSON straight from the parser's events, every number as a double.
class Builder {
public:
    using Binary = nlohmann::json::binary_t;

    bool null() { return put(JSON()); }
    bool boolean(bool v) { return put(JSON(v)); }
    bool number_integer(std::int64_t v) { return put(JSON(static_cast<double>(v))); }
    // A double holds whole numbers exactly up to 2^53, so larger ones may be rounded:
    // 9007199254740993 is stored as 9007199254740992.
    bool number_unsigned(std::uint64_t v) { return put(JSON(static_cast<double>(v))); }
    bool number_float(double v, const std::string&) { return std::isfinite(v) && put(JSON(v)); }
    bool string(std::string& v) { return put(JSON(std::move(v))); }
    bool binary(Binary&) { return false; }
    bool start_object(std::size_t) { return open(false); }
    bool key(std::string& k) {
        // Kept in the frame until the member's value is complete; a nested container gets its own
        // frame, so this key survives underneath it.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        return false;
    }

    std::optional<JSON> result() { return std::move(result_); }

private:
    struct Frame {
        bool isArray;
        JSON::Array array;
        JSON::Object object;
        std::string key;
    };

    bool open(bool isArray) {
        // The 512th open container still fits; the 513th returns false and ends the parse.
        if (stack_.size() >= maxDepth) return false;
        stack_.push_back(Frame{isArray, {}, {}, {}});
        return true;
    }
    // Pops the finished container before handing it to put(), so it lands in its parent. For
    // {"a":[1]} the array frame is popped holding 1, put() stores it in the object under a, and
    // closing the object empties the stack, so the object becomes the result.
    bool close() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        return put(done.isArray ? JSON(std::move(done.array)) : JSON(std::move(done.object)));
    }
    bool put(JSON value) {
        if (stack_.empty()) {
            result_ = std::move(value);
            return true;
        }
        Frame& top = stack_.back();
        if (top.isArray) {
            top.array.push_back(std::move(value));
        } else {
            // A repeated key keeps the last member.
            top.object.insert_or_assign(std::move(top.key), std::move(value));
        }
        return true;
    }

    std::vector<Frame> stack_;
    std::optional<JSON> result_;
};

// Counts the values and the nesting of a document without building anything, and stops at the
// first one past the limits.
class Counter {
public:
    using Binary = nlohmann::json::binary_t;

    explicit Counter(JSON::Limits limits) : limits_(limits) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(std::int64_t) { return value(); }
    bool number_unsigned(std::uint64_t) { return value(); }
    bool number_float(double, const std::string&) { return value(); }
    bool string(std::string&) { return value(); }
    bool binary(Binary&) { return false; }
    bool start_object(std::size_t) { return open(); }
    bool key(std::string&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }

private:
    bool value() { return ++values_ <= limits_.values; }
    // A container counts both as a value and as a level: [[],[]] is 3 values with a depth of 2,
    // since close() gives the level back. Keys are not counted, and both limits are inclusive.
    bool open() { return value() && ++depth_ <= limits_.depth; }
    bool close() {
        --depth_;
        return true;
    }

    JSON::Limits limits_;
    std::size_t values_ = 0;
    std::size_t depth_ = 0;
};

struct NotFinite {};

void writeString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const utf8::Step step = utf8::decode(s.substr(i));
            if (step.valid) {
                out.append(s.substr(i, step.length));
            } else {
                // Malformed bytes become U+FFFD, so the output stays valid UTF-8. The loop
                // advances by step.length here too, which therefore must not be zero.
                utf8::appendCodePoint(out, 0xFFFD);
            }
            i += step.length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void writeNumber(std::string& out, double v) {
    if (!std::isfinite(v)) throw NotFinite{};
    char buffer[32];
    std::to_chars_result r;
    // Whole numbers below 9e15, which is under 2^53, convert to an integer without loss and print
    // without exponent or fraction: 3.0 becomes 3, and negative zero becomes 0. The rest take the
    // shortest form that reads back as the same double, such as 0.5. Either form fits in 32 bytes.
    if (v == std::floor(v) && std::fabs(v) < 9e15) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(v));
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, v);
    }
    out.append(buffer, r.ptr);
}

void write(std::string& out, const JSON& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JSON::Null>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                writeNumber(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                writeString(out, v);
            } else if constexpr (std::is_same_v<T, JSON::Array>) {
                out += '[';
                bool first = true;
                for (const JSON& element : v) {
                    if (!first) out += ',';
                    first = false;
                    write(out, element);
                }
                out += ']';
            } else {
                // std::map keeps its keys in ascending byte order.
                out += '{';
                bool first = true;
                for (const auto& [key, member] : v) {
                    if (!first) out += ',';
                    first = false;
                    writeString(out, key);
                    out += ':';
                    write(out, member);
                }
                out += '}';
            }
        },
        value.value());
}

}  // namespace

std::optional<JSON> JSON::decoded(std::string_view text, Limits limits) {
    // A small line can stand for a big tree ("[[],[],…]"): count first, build only what fits.
    Counter counter(limits);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &counter, nlohmann::json::input_format_t::json, true)) {
        return std::nullopt;
    }
    return decoded(text);
}

std::optional<JSON> JSON::decoded(std::string_view text) {
    Builder builder;
    // The last argument makes the parse strict: anything but whitespace after the first value
    // fails it.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok) return std::nullopt;
    return builder.result();
}

std::string JSON::encoded() const {
    std::string out;
    try {
        write(out, *this);
    } catch (const NotFinite&) {
        // One infinity or NaN anywhere turns the whole document into null, and the text written so
        // far is dropped.
        return "null";
    }
    return out;
}

std::optional<double> JSON::number() const {
    if (const double* d = std::get_if<double>(&value_)) return *d;
    return std::nullopt;
}

// A null pointer means that this is not an object or that the key is absent; a member whose value
// is null gives a pointer to that null.
const JSON* JSON::operator[](std::string_view key) const {
    const Object* members = object();
    if (members == nullptr) return nullptr;
    auto it = members->find(key);
    return it == members->end() ? nullptr : &it->second;
}

}  // namespace quillaro
