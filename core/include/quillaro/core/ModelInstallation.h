#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quillaro {

// One speech model's files.
struct ModelAsset {
    std::string marker;           // text that the name of the model's main compiled folder contains
    std::int64_t encoderBytes = 0;   // that folder's size when complete
    std::int64_t downloadBytes = 0;  // the download's approximate size

    bool operator==(const ModelAsset&) const = default;
};

// One item found in the recogniser's model folder.
struct ModelEntry {
    std::string name;
    std::int64_t bytes = 0;

    bool operator==(const ModelEntry&) const = default;
};

struct ModelInstallState {
    struct Partial {
        std::int64_t bytes = 0;  // a matching folder that is too small
        bool operator==(const Partial&) const = default;
    };
    struct Installed {
        std::int64_t bytes = 0;
        bool operator==(const Installed&) const = default;
    };
    struct Missing {
        bool operator==(const Missing&) const = default;
    };

    std::variant<Partial, Installed, Missing> value;

    bool isInstalled() const { return std::holds_alternative<Installed>(value); }
    bool operator==(const ModelInstallState&) const = default;
};

struct ModelInstallation {
    ModelInstallation() = delete;

    // Judged on the first entry whose name contains the marker: installed from 95 % of the
    // expected size, partial below, missing when no entry matches.
    static ModelInstallState state(const ModelAsset& asset, const std::vector<ModelEntry>& entries);
};

}  // namespace quillaro
