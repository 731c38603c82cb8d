#pragma once

#include <string_view>

// The three fixed ASCII texts of pairing. The phone application must be built with the same
// values, or no pairing ever succeeds.
namespace quillaro::PairingConstants {

// The HKDF info of the key derivation.
inline constexpr std::string_view label = "quillaro-link-pairing-v1";
// The HMAC message from which the six-digit code is taken.
inline constexpr std::string_view codeWord = "code";
// The start of a proof's HMAC message; the role's raw value follows it.
inline constexpr std::string_view proofPrefix = "confirm:";

static_assert(label.size() == 24);
static_assert(codeWord.size() == 4);
static_assert(proofPrefix.size() == 8);

}  // namespace quillaro::PairingConstants
