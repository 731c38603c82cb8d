#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillaro {

// The name of the application's own folder under the user's data folder (and the videos folder).
// Every process finds the script library through it. Pure data: it knows no paths.
struct StorageFolder {
    std::string name;  // never empty

    static constexpr std::string_view shipping = "Quillaro";
    // The build-information key naming another folder; on Linux an environment variable.
    static constexpr std::string_view infoKey = "QuillaroStorageFolder";

    // The declared name trimmed of spaces and tabs (not line breaks); absent or blank is shipping.
    explicit StorageFolder(const std::optional<std::string_view>& declared = std::nullopt);

    // Read anew on every call from the environment variable infoKey.
    static StorageFolder current();

    bool isShipping() const { return name == shipping; }
    bool operator==(const StorageFolder&) const = default;
};

}  // namespace quillaro
