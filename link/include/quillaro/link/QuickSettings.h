#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/RawValue.h"
#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/CameraSettings.h"

namespace quillaro {

// The nine phone camera settings that have a short menu of their own; the lens has none.
enum class QuickSetting { resolution, frameRate, format, colour, stabilisation, exposure, focus, whiteBalance, sound };

std::string_view rawValue(QuickSetting setting);
template <>
std::optional<QuickSetting> fromRawValue<QuickSetting>(std::string_view raw);
template <>
std::span<const QuickSetting> allCases<QuickSetting>();
// "Resolution", "Frame rate", …, "iPhone sound"
std::string title(QuickSetting setting);

// One menu entry: its text, whether it is the current value, and the complete settings to ask
// the phone for when it is chosen, already moved to the nearest the phone supports.
struct QuickOption {
    std::string title;
    bool isSelected = false;
    CameraSettings settings;

    bool operator==(const QuickOption&) const = default;
};

namespace QuickSettings {

// The short text of the setting's current value ("1080p", "30", "Std", "5600").
std::string value(QuickSetting of, const CameraSettings& in);
// The setting's menu in order; empty when the capabilities offer nothing for it.
std::vector<QuickOption> options(QuickSetting setting, const CameraSettings& from, const CameraCapabilities& in);

}  // namespace QuickSettings

}  // namespace quillaro

template <>
struct std::hash<quillaro::QuickSetting> {
    std::size_t operator()(quillaro::QuickSetting s) const noexcept {
        return std::hash<std::string_view>{}(quillaro::rawValue(s));
    }
};
