/*
 * Judges whether a model is installed by taking the first entry whose name contains the asset's
 * marker and comparing its size with the expected encoder size.
 */
#include "quillaro/core/ModelInstallation.h"

#include <algorithm>

namespace quillaro {

ModelInstallState ModelInstallation::state(const ModelAsset& asset, const std::vector<ModelEntry>& entries) {
    const auto match = std::find_if(entries.begin(), entries.end(), [&](const ModelEntry& e) {
        return e.name.find(asset.marker) != std::string::npos;
    });
    if (match == entries.end()) return {ModelInstallState::Missing{}};
    // With 1000 bytes expected, 950 count as installed and 949 as partial.
    if (double(match->bytes) >= 0.95 * double(asset.encoderBytes)) return {ModelInstallState::Installed{match->bytes}};
    return {ModelInstallState::Partial{match->bytes}};
}

}  // namespace quillaro
