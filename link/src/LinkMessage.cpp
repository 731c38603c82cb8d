/*
 * Names each kind of link message and hashes a message by its payload.
 */
#include "quillaro/link/LinkMessage.h"

#include <array>

#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

// The order must be that of the LinkKind values, because name() uses them as the index. LinkCodec
// writes and matches these texts, so a swap would mislabel messages. Too few entries still compile
// and leave empty names.
constexpr std::array<std::string_view, std::variant_size_v<LinkMessage::Payload>> kindNames{
    "hello",         "capabilities",  "setSettings",   "settingsApplied", "status",      "startTake",
    "takeStarted",   "stopTake",      "takeStopped",   "fileOffer",       "ping",        "pong",
    "error",         "takeInventory", "requestChunks", "takeReceived",    "pairCommit",  "pairResponse",
    "pairReveal",    "pairConfirm",   "scriptLibrary", "phoneScripts",    "unsupported", "listTakes"};

}  // namespace

std::string_view name(LinkKind kind) { return kindNames[static_cast<std::size_t>(kind)]; }

}  // namespace quillaro

std::size_t std::hash<quillaro::LinkMessage>::operator()(const quillaro::LinkMessage& m) const noexcept {
    return quillaro::hashOf(m.payload());
}
