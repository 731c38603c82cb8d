#pragma once

#include <cstdint>
#include <vector>

namespace quillaro {

// Raw bytes: keys, nonces, digests, frame payloads.
using Bytes = std::vector<std::uint8_t>;

}  // namespace quillaro
