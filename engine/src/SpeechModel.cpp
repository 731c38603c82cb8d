#include "quillaro/engine/SpeechModel.h"

#include <array>

namespace quillaro {
namespace {

constexpr std::array<SpeechModel, 3> cases{SpeechModel::lowLatency, SpeechModel::balanced, SpeechModel::accurate};

}  // namespace

std::string_view rawValue(SpeechModel model) {
    switch (model) {
        case SpeechModel::lowLatency:
            return "lowLatency";
        case SpeechModel::balanced:
            return "balanced";
        case SpeechModel::accurate:
            return "accurate";
    }
    return "balanced";
}

template <>
std::optional<SpeechModel> fromRawValue<SpeechModel>(std::string_view raw) {
    for (const auto model : cases) {
        if (rawValue(model) == raw) {
            return model;
        }
    }
    return std::nullopt;
}

template <>
std::span<const SpeechModel> allCases<SpeechModel>() {
    return cases;
}

std::string title(SpeechModel model) {
    switch (model) {
        case SpeechModel::lowLatency:
            return "Low latency";
        case SpeechModel::balanced:
            return "Balanced";
        case SpeechModel::accurate:
            return "Accurate";
    }
    return {};
}

// The delays are the measured median time from the end of a sentence's last word to its first
// partial transcript (bench/SpeechBench.cpp); the sizes are what an installation copies.
std::string detail(SpeechModel model) {
    switch (model) {
        case SpeechModel::lowLatency:
            return "170 ms · script-only model · about 10 MB to install";
        case SpeechModel::balanced:
            return "170 ms · script + 500 general words · about 37 MB to install";
        case SpeechModel::accurate:
            return "140 ms · wide search, 500 general words · about 37 MB to install";
    }
    return {};
}

std::int64_t approximateDownloadBytes(SpeechModel model) {
    return model == SpeechModel::lowLatency ? 9'880'081 : 36'994'466;
}

// The allocated size of each configuration's folder once complete (files in 4 KiB blocks).
ModelAsset asset(SpeechModel model) {
    switch (model) {
        case SpeechModel::lowLatency:
            return ModelAsset{"script_narrow", 9'895'936, 9'880'081};
        case SpeechModel::balanced:
            return ModelAsset{"script_general", 37'011'456, 36'994'466};
        case SpeechModel::accurate:
            return ModelAsset{"wide_general", 37'011'456, 36'994'466};
    }
    return {};
}

}  // namespace quillaro
