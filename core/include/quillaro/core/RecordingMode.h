#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// What a take records.
enum class RecordingMode { cameraAndSound, soundOnly, nothing };

std::string_view rawValue(RecordingMode mode);
template <>
std::optional<RecordingMode> fromRawValue<RecordingMode>(std::string_view raw);
template <>
std::span<const RecordingMode> allCases<RecordingMode>();

// The stored mode; nothing stored or a mode this version does not know is cameraAndSound.
RecordingMode recordingMode(const std::optional<std::string>& stored);

std::string title(RecordingMode mode);
std::string explanation(RecordingMode mode);
bool usesCamera(RecordingMode mode);
bool savesFile(RecordingMode mode);

}  // namespace quillaro
