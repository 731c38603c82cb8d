// Decodes the input as one envelope. Malformed input must end in the codec's JsonError (anything
// else escapes and fails the run); a message that decodes must encode and decode back equal.

#include <cstdint>
#include <cstdlib>

#include "quillaro/link/LinkCodec.h"

using namespace quillaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LinkMessage message = LinkMessage::listTakes();
    try {
        message = LinkCodec::decode(std::span(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    const Bytes encoded = LinkCodec::encode(message);
    if (!(LinkCodec::decode(encoded) == message)) std::abort();
    if (!(LinkCodec::frame(message).payload == encoded)) std::abort();
    return 0;
}
