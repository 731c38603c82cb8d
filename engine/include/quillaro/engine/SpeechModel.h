#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/ModelInstallation.h"
#include "quillaro/core/RawValue.h"

namespace quillaro {

// The speech model the user picks; its raw value is what the settings store.
enum class SpeechModel { lowLatency, balanced, accurate };

std::string_view rawValue(SpeechModel model);
template <>
std::optional<SpeechModel> fromRawValue<SpeechModel>(std::string_view raw);
template <>
std::span<const SpeechModel> allCases<SpeechModel>();

// "Low latency", "Balanced", "Accurate".
std::string title(SpeechModel model);
// The delay, the model and its size on this system: "<ms> ms · <model> · about <N> MB to install".
std::string detail(SpeechModel model);
// The bytes an installation copies.
std::int64_t approximateDownloadBytes(SpeechModel model);
// What the installed-model check looks for in the model folder.
ModelAsset asset(SpeechModel model);

}  // namespace quillaro
