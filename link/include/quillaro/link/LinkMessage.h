/*
 * Holds any link message as one value whose kind is not stored separately but is the index of the
 * active variant alternative. Factories fix that index when a message is built, which() casts it
 * back to a LinkKind, and getIf hands out the payload only for the matching kind. All of this
 * rests on LinkKind and the Payload list running in the same order, position by position.
 * LinkCodec produces and consumes these values at the JSON boundary.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/DeviceStatus.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/Hello.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/link/PairingMessages.h"
#include "quillaro/link/PhoneScript.h"
#include "quillaro/link/TakeControl.h"
#include "quillaro/link/TakeInventory.h"

namespace quillaro {

// The 24 kinds of link message, in declaration order (the order only feeds hashing).
enum class LinkKind : std::uint8_t {
    // Each enumerator's value is a position in LinkMessage::Payload, so a kind added, removed or
    // moved here needs the same change there. If neighbours with different payload types are
    // swapped on one side only, the factories stop compiling; swapping two that share a type would
    // go unnoticed.
    hello,
    capabilities,
    setSettings,
    settingsApplied,
    status,
    startTake,
    takeStarted,
    stopTake,
    takeStopped,
    fileOffer,
    ping,
    pong,
    error,
    takeInventory,
    requestChunks,
    takeReceived,
    pairCommit,
    pairResponse,
    pairReveal,
    pairConfirm,
    scriptLibrary,
    phoneScripts,
    unsupported,  // a "type" this side does not know; made when reading, never sent on purpose
    listTakes,
};

// The case name: "hello", "setSettings", ..., "unsupported", "listTakes".
std::string_view name(LinkKind kind);

// One link message: a kind and its payload. Two kinds share a payload type (setSettings and
// settingsApplied, scriptLibrary and phoneScripts); the kind tells them apart.
class LinkMessage {
public:
    using Payload = std::variant<Hello, CameraCapabilities, CameraSettings, CameraSettings, DeviceStatus, StartTake,
                                 TakeStarted, StopTake, TakeStopped, FileOffer, Ping, Pong, LinkError, TakeInventory,
                                 ChunkRequest, TakeReceived, PairCommit, PairResponse, PairReveal, PairConfirm,
                                 ScriptShelf, ScriptShelf, std::string, ListTakes>;
    // Maps a kind to its payload type by position: ping is 10, and alternative 10 is Ping.
    template <LinkKind K>
    using PayloadOf = std::variant_alternative_t<static_cast<std::size_t>(K), Payload>;

    // K must be written out by the caller, since it cannot be deduced from the payload's type.
    template <LinkKind K>
    static LinkMessage make(PayloadOf<K> payload) {
        // Constructing by index is required: CameraSettings and ScriptShelf each occur twice in
        // the variant, so the type alone would not select an alternative.
        return LinkMessage(Payload(std::in_place_index<static_cast<std::size_t>(K)>, std::move(payload)));
    }
    static LinkMessage hello(Hello p) { return make<LinkKind::hello>(std::move(p)); }
    static LinkMessage capabilities(CameraCapabilities p) { return make<LinkKind::capabilities>(std::move(p)); }
    static LinkMessage setSettings(CameraSettings p) { return make<LinkKind::setSettings>(std::move(p)); }
    static LinkMessage settingsApplied(CameraSettings p) { return make<LinkKind::settingsApplied>(std::move(p)); }
    static LinkMessage status(DeviceStatus p) { return make<LinkKind::status>(std::move(p)); }
    static LinkMessage startTake(StartTake p) { return make<LinkKind::startTake>(std::move(p)); }
    static LinkMessage takeStarted(TakeStarted p) { return make<LinkKind::takeStarted>(std::move(p)); }
    static LinkMessage stopTake(StopTake p) { return make<LinkKind::stopTake>(std::move(p)); }
    static LinkMessage takeStopped(TakeStopped p) { return make<LinkKind::takeStopped>(std::move(p)); }
    static LinkMessage fileOffer(FileOffer p) { return make<LinkKind::fileOffer>(std::move(p)); }
    static LinkMessage ping(Ping p) { return make<LinkKind::ping>(std::move(p)); }
    static LinkMessage pong(Pong p) { return make<LinkKind::pong>(std::move(p)); }
    static LinkMessage error(LinkError p) { return make<LinkKind::error>(std::move(p)); }
    static LinkMessage takeInventory(TakeInventory p) { return make<LinkKind::takeInventory>(std::move(p)); }
    static LinkMessage requestChunks(ChunkRequest p) { return make<LinkKind::requestChunks>(std::move(p)); }
    static LinkMessage takeReceived(TakeReceived p) { return make<LinkKind::takeReceived>(std::move(p)); }
    static LinkMessage pairCommit(PairCommit p) { return make<LinkKind::pairCommit>(std::move(p)); }
    static LinkMessage pairResponse(PairResponse p) { return make<LinkKind::pairResponse>(std::move(p)); }
    static LinkMessage pairReveal(PairReveal p) { return make<LinkKind::pairReveal>(std::move(p)); }
    static LinkMessage pairConfirm(PairConfirm p) { return make<LinkKind::pairConfirm>(std::move(p)); }
    static LinkMessage scriptLibrary(ScriptShelf p) { return make<LinkKind::scriptLibrary>(std::move(p)); }
    static LinkMessage phoneScripts(ScriptShelf p) { return make<LinkKind::phoneScripts>(std::move(p)); }
    // Carries the "type" text that was not recognised, as the payload.
    static LinkMessage unsupported(std::string type) { return make<LinkKind::unsupported>(std::move(type)); }
    static LinkMessage listTakes(ListTakes p = {}) { return make<LinkKind::listTakes>(p); }

    // With a Pong active the index is 11, which is LinkKind::pong.
    LinkKind which() const { return static_cast<LinkKind>(payload_.index()); }
    // The case name for log lines; "unsupported" for an unsupported message, never its text.
    std::string_view kind() const { return name(which()); }

    // The payload when the message is of kind K, else nullptr.
    template <LinkKind K>
    const PayloadOf<K>* getIf() const {
        // Looks up by index because a lookup by type does not compile for the repeated types. The
        // pointer refers into this message, so it must not outlive it or be kept across an
        // assignment to it.
        return std::get_if<static_cast<std::size_t>(K)>(&payload_);
    }
    // A visitor sees only the payload's type; it needs which() to tell setSettings from
    // settingsApplied.
    const Payload& payload() const { return payload_; }

    // The variant compares its index first, so setSettings and settingsApplied with identical
    // settings are unequal.
    bool operator==(const LinkMessage&) const = default;

private:
    // Private, so outside code has to go through a factory that names the kind.
    explicit LinkMessage(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::LinkMessage> {
    // Must stay consistent with operator==: equal messages have to give equal hashes, or unordered
    // containers lose entries.
    std::size_t operator()(const quillaro::LinkMessage& m) const noexcept;
};
