#pragma once

#include <string>
#include <variant>

#include "quillaro/platform/Error.h"

namespace quillaro {

// Why a request to OpenAI failed; what() is the sentence the store shows.
class OpenAIError : public Error {
public:
    // The API answered with a status outside 200 to 299.
    struct Http {
        int status;
        bool operator==(const Http&) const = default;
    };
    // Nothing usable came back, with the reason.
    struct Transport {
        std::string message;
        bool operator==(const Transport&) const = default;
    };
    // No key to send.
    struct MissingKey {
        bool operator==(const MissingKey&) const = default;
    };
    using Reason = std::variant<Http, Transport, MissingKey>;

    explicit OpenAIError(Reason reason);
    static OpenAIError http(int status) { return OpenAIError(Http{status}); }
    static OpenAIError transport(std::string message) { return OpenAIError(Transport{std::move(message)}); }
    static OpenAIError missingKey() { return OpenAIError(MissingKey{}); }

    const Reason& reason() const { return reason_; }
    bool operator==(const OpenAIError& other) const { return reason_ == other.reason_; }

private:
    Reason reason_;
};

}  // namespace quillaro
