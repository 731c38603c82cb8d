#include "quillaro/ai/StreamParser.h"

#include <optional>
#include <vector>

#include "quillaro/platform/Json.h"

namespace quillaro {

namespace {

std::string_view trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Reads a chunk as the parser goes, keeping only what the event needs: whether "choices" is a
// list whose every element is an object with a "delta" object, and the first delta's "content".
// Every other member is checked for its syntax alone, so no tree of the whole chunk is built; a
// member given twice counts as its last value, as in a decoded object.
class ChunkReader final : public nlohmann::json_sax<Json> {
public:
    // The first choice's text, or nothing when the payload is no chunk or carries no text.
    std::optional<std::string> content() const {
        if (failed_ || !isObject_ || !choicesAreList_ || count_ == 0 || !everyChoiceHasDelta_) return std::nullopt;
        return content_;
    }

    bool null() override { return scalar(Value::null, nullptr); }
    bool boolean(bool) override { return scalar(Value::other, nullptr); }
    bool number_integer(number_integer_t) override { return scalar(Value::other, nullptr); }
    bool number_unsigned(number_unsigned_t) override { return scalar(Value::other, nullptr); }
    bool number_float(number_float_t, const string_t&) override { return scalar(Value::other, nullptr); }
    bool string(string_t& text) override { return scalar(Value::string, &text); }
    bool binary(binary_t&) override { return scalar(Value::other, nullptr); }
    bool start_object(std::size_t) override { return open(Value::object); }
    bool start_array(std::size_t) override { return open(Value::list); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        frame.next = Role::other;
        if (frame.role == Role::top && name == "choices") frame.next = Role::choices;
        if (frame.role == Role::choice && name == "delta") frame.next = Role::delta;
        if (frame.role == Role::firstDelta && name == "content") frame.next = Role::content;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        failed_ = true;
        return false;
    }

private:
    enum class Role { top, choices, choice, delta, firstDelta, content, other };
    enum class Value { null, string, object, list, other };
    struct Frame {
        Role role;
        Role next = Role::other;  // of the value after the last key
        bool hasDelta = false;    // a choice's
    };

    // What the value starting now is to the reader, by where it stands.
    Role roleOfValue() const {
        if (frames_.empty()) return Role::top;
        const Frame& parent = frames_.back();
        if (parent.role == Role::choices) return Role::choice;
        return parent.next;  // in a list other than the choices, always `other`
    }

    // A value of any kind begins; a container's frame is pushed by open().
    Role begin(Value value) {
        Role role = roleOfValue();
        switch (role) {
        case Role::top:
            isObject_ = value == Value::object;
            break;
        case Role::choices:
            choicesAreList_ = value == Value::list;
            count_ = 0;
            everyChoiceHasDelta_ = true;
            content_.reset();
            break;
        case Role::choice:
            if (value != Value::object) everyChoiceHasDelta_ = false;
            ++count_;
            break;
        case Role::delta: {
            Frame& choice = frames_.back();
            choice.hasDelta = value == Value::object;
            if (count_ == 1) {
                content_.reset();
                if (value == Value::object) role = Role::firstDelta;
            }
            break;
        }
        default:
            break;
        }
        if ((role == Role::top || role == Role::choice) && value != Value::object) role = Role::other;
        if (role == Role::choices && value != Value::list) role = Role::other;
        if (role == Role::delta && value != Value::object) role = Role::other;
        return role;
    }

    bool scalar(Value value, const std::string* text) {
        if (begin(value) == Role::content) content_ = value == Value::string ? std::optional(*text) : std::nullopt;
        return true;
    }
    bool open(Value value) {
        Role role = begin(value);
        if (role == Role::content) {
            content_.reset();
            role = Role::other;
        }
        frames_.push_back({role});
        return true;
    }
    bool close() {
        if (frames_.back().role == Role::choice && !frames_.back().hasDelta) everyChoiceHasDelta_ = false;
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
    bool failed_ = false;
    bool isObject_ = false;
    bool choicesAreList_ = false;
    std::size_t count_ = 0;
    bool everyChoiceHasDelta_ = true;
    std::optional<std::string> content_;
};

}  // namespace

StreamEvent StreamParser::event(std::string_view line) {
    constexpr std::string_view prefix = "data:";
    const std::string_view trimmed = trimmedBlanks(line);
    if (!trimmed.starts_with(prefix)) return StreamEvent::ignore();
    const std::string_view payload = trimmedBlanks(trimmed.substr(prefix.size()));
    if (payload.empty()) return StreamEvent::ignore();
    if (payload == "[DONE]") return StreamEvent::done();

    // A chunk: choices, each with a delta whose content may be absent or null. Anything that
    // does not read as one carries nothing.
    ChunkReader reader;
    Json::sax_parse(payload, &reader);
    auto text = reader.content();
    if (!text || text->empty()) return StreamEvent::ignore();
    return StreamEvent::content(std::move(*text));
}

}  // namespace quillaro
