/*
 * Translates link messages to and from JSON text: an object with the version under "v", the kind
 * under "type" and the payload under "body". Both directions pick a function for the kind from a
 * table built over the payload variant, so the LinkKind values have to keep the order of the
 * variant's alternatives. A type that matches no kind decodes to an unsupported message that keeps
 * the text, and such a message is encoded with that text and without a body.
 */
#include "quillaro/link/LinkCodec.h"

#include <array>
#include <cmath>
#include <string>

namespace quillaro {
namespace {

constexpr std::size_t kindCount = std::variant_size_v<LinkMessage::Payload>;
constexpr std::size_t unsupportedIndex = static_cast<std::size_t>(LinkKind::unsupported);

// Whole numbers are written without a decimal point (12, not 12.0), as the peer's writer does.
void wholeNumbersAsIntegers(Json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The limit is 2^53, so the cast stays far inside the range of int64. Infinity and NaN
        // fail isfinite and stay as they are: 12.0 becomes 12, while 12.5 fails the trunc test.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
            value = static_cast<std::int64_t>(d);
        }
    } else if (value.is_structured()) {
        for (auto& element : value) wholeNumbersAsIntegers(element);
    }
}

// The unsupported text has no body: it never reaches the writers or readers below.
template <std::size_t I>
Json bodyOf(const LinkMessage::Payload& payload) {
    if constexpr (I == unsupportedIndex) {
        return nullptr;
    } else {
        return std::get<I>(payload).toJson();
    }
}

template <std::size_t... I>
Json bodyJson(const LinkMessage::Payload& payload, std::index_sequence<I...>) {
    using Writer = Json (*)(const LinkMessage::Payload&);
    static constexpr Writer writers[] = {&bodyOf<I>...};
    return writers[payload.index()](payload);
}

template <std::size_t I>
LinkMessage readBody(const Json& body) {
    if constexpr (I == unsupportedIndex) {
        throw JsonError("An unsupported message has no body to read.");
    } else {
        using Payload = std::variant_alternative_t<I, LinkMessage::Payload>;
        return LinkMessage::make<static_cast<LinkKind>(I)>(Payload::fromJson(body));
    }
}

template <std::size_t... I>
LinkMessage readJson(std::size_t kind, const Json& body, std::index_sequence<I...>) {
    using Reader = LinkMessage (*)(const Json&);
    // The index is not checked here; decode only passes values below kindCount.
    static constexpr Reader readers[] = {&readBody<I>...};
    return readers[kind](body);
}

}  // namespace

const Logger& LinkLog::messages() {
    static const Logger logger("link");
    return logger;
}

Bytes LinkCodec::encode(const LinkMessage& message) {
    Json envelope = Json::object();
    envelope["v"] = LinkProtocol::version;
    if (const auto* type = message.getIf<LinkKind::unsupported>()) {
        envelope["type"] = *type;
    } else {
        envelope["type"] = std::string(message.kind());
        envelope["body"] = bodyJson(message.payload(), std::make_index_sequence<kindCount>());
    }
    wholeNumbersAsIntegers(envelope);
    // A slash appears in JSON text only inside strings, so each one can be escaped in place.
    const std::string text = json::dump(envelope);
    Bytes bytes;
    bytes.reserve(text.size());
    for (char c : text) {
        // The text a/b leaves as a\/b, which a JSON parser reads back as a/b.
        if (c == '/') bytes.push_back('\\');
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

LinkFrame LinkCodec::frame(const LinkMessage& message) { return LinkFrame{LinkChannel::control, encode(message)}; }

LinkMessage LinkCodec::decode(std::span<const std::uint8_t> bytes) {
    const Json envelope =
        json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), maximumDepth);
    if (!envelope.is_object()) throw JsonError("A link message is not a JSON object.");
    const auto type = envelope.find("type");
    if (type == envelope.end() || !type->is_string()) throw JsonError("A link message has no text \"type\".");
    const std::string& text = type->get_ref<const std::string&>();
    for (std::size_t kind = 0; kind < kindCount; ++kind) {
        // Skipping the unsupported kind means that a peer's literal "unsupported" falls through to
        // the last line, like an unknown type, instead of reaching the reader that throws.
        if (kind == unsupportedIndex || name(static_cast<LinkKind>(kind)) != text) continue;
        const auto body = envelope.find("body");
        if (body == envelope.end()) throw JsonError("The \"" + text + "\" message has no \"body\".");
        try {
            return readJson(kind, *body, std::make_index_sequence<kindCount>());
        } catch (const JsonError& e) {
            // Readers only know their own members, so the kind is added to the error here.
            throw JsonError("The \"" + text + "\" message can't be read: " + e.what());
        }
    }
    return LinkMessage::unsupported(text);
}

}  // namespace quillaro
