#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/core/Keychain.h"

namespace quillaro {

// The user's OpenAI API key for the AI writing assistant, kept in the keyring (never in the user
// defaults) as one keychain item. Trimming, removal of a blank key and failures are the item's.
struct APIKeyStore {
    Keychain keychain;

    explicit APIKeyStore(std::string service) : keychain(std::move(service)) {}

    // The stored key, or nothing. Never throws.
    std::optional<std::string> load() const { return keychain.read(); }
    // Stores the key trimmed; a blank key removes the stored one. Throws Keychain::Failure.
    void save(std::string_view key) const { keychain.write(key); }
    // Removes the stored key; none is no error. Throws Keychain::Failure.
    void remove() const { keychain.remove(); }
};

}  // namespace quillaro
