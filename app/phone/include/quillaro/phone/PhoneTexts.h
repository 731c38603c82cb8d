#pragma once

#include <string_view>

namespace quillaro::phoneText {

inline constexpr std::string_view notConnected = "Open Quillaro on the iPhone and keep it near this computer.";
inline constexpr std::string_view didNotStart = "The iPhone didn't start recording.";

}  // namespace quillaro::phoneText
