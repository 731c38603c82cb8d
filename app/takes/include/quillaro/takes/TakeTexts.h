#pragma once

#include <string_view>

namespace quillaro::takeText {

inline constexpr std::string_view speechNotPrepared = "Speech recognition could not be prepared.";
// Beside the recordings, named by each take's identifier.
inline constexpr std::string_view phoneTakesFolder = ".Quillaro iPhone takes";
inline constexpr std::string_view phoneSoundExtension = ".m4a";
// The key of a phone camera's adjustment is this and the phone's identifier.
inline constexpr std::string_view phoneCameraKeyPrefix = "quillaro-iphone:";

}  // namespace quillaro::takeText
