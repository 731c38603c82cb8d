#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Error.h"

namespace quillaro {

// One short secret text in the user's keyring, a generic-password item identified by its service
// name alone (say "com.tovanely.Quillaro.openai"). Without a reachable keyring, reads give
// nothing and writes fail: the secret is never kept anywhere else.
struct Keychain {
    // A keyring call failed with this status.
    class Failure : public Error {
    public:
        // `message` is the keyring's own text for the status; without one, the description ends
        // in "status " and the number.
        Failure(std::int32_t status, const std::string& message);
        std::int32_t status() const { return status_; }

    private:
        std::int32_t status_;
    };

    std::string service;

    explicit Keychain(std::string service) : service(std::move(service)) {}

    // The stored text; nothing when no item exists, its data is empty or not UTF-8, or the keyring
    // cannot be asked. Never throws.
    std::optional<std::string> read() const noexcept;
    // Stores the text trimmed of white space and line breaks at both ends, replacing the stored
    // one; a text that trims to nothing removes the item. Throws Failure.
    void write(std::string_view text) const;
    // Deletes the item; a missing item is no error. Throws Failure.
    void remove() const;

    bool operator==(const Keychain&) const = default;
};

}  // namespace quillaro
