#pragma once

#include <cstdint>
#include <span>

#include "quillaro/link/LinkFrame.h"
#include "quillaro/link/LinkMessage.h"
#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Logger.h"

namespace quillaro {

namespace LinkProtocol {
inline constexpr std::int64_t version = 1;
}

namespace LinkLog {
// The link's log, category "link". Lines name a message by its kind only, never its payload:
// pairing payloads carry nonces and proofs.
const Logger& messages();
}  // namespace LinkLog

// Messages in their JSON envelope {"v": 1, "type": kind, "body": payload}. Pure: no state, no
// input or output.
namespace LinkCodec {

// Deepest nesting of arrays and objects an envelope may have; no payload nests deeper than 8.
inline constexpr int maximumDepth = 32;

// Compact UTF-8 JSON; whole numbers without a decimal point, slashes escaped. Throws JsonError
// when a payload holds NaN or an infinity.
Bytes encode(const LinkMessage& message);
// A frame on the control channel holding encode(message).
LinkFrame frame(const LinkMessage& message);
// Reads one envelope. An unknown "type" gives unsupported, whatever its body; "v" is not read.
// Throws JsonError naming what failed: not JSON, nested too deep, no object, no text "type", or a
// known kind whose "body" is missing or does not read as its payload.
LinkMessage decode(std::span<const std::uint8_t> bytes);

}  // namespace LinkCodec
}  // namespace quillaro
