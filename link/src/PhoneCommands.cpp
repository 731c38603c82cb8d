/*
 * Turns one message, together with a snapshot of the camera, into a single PhoneCommand and
 * carries out nothing itself. decide tries the message kinds in turn, hands new settings and take
 * starts to helpers that weigh them against the snapshot, and answers the others in place. Nothing
 * is remembered between calls, so the arguments alone settle the result.
 */
#include "quillaro/link/PhoneCommands.h"

namespace quillaro::PhoneCommands {
namespace {

PhoneCommand reply(LinkMessage message) { return {PhoneCommand::Reply{std::move(message)}}; }
PhoneCommand ignore() { return {PhoneCommand::Ignore{}}; }

PhoneCommand settingsChange(const CameraSettings& wanted, const PhoneCameraSnapshot& camera) {
    if (!camera.isOpen) return reply(LinkMessage::error(LinkError::cameraClosed()));
    if (!camera.recording) return {PhoneCommand::Apply{wanted}};
    // A take is running: the settings in force stand, and the computer is told them again.
    if (camera.settings) return reply(LinkMessage::settingsApplied(*camera.settings));
    return ignore();
}

PhoneCommand start(const StartTake& request, const PhoneCameraSnapshot& camera, double now,
                   std::optional<double> macNow) {
    if (!camera.isOpen) return reply(LinkMessage::error(LinkError::cameraClosed()));
    if (camera.recording) {
        // A repeated request for the take already running is confirmed again instead of refused as
        // busy, so sending it twice does no harm.
        if (*camera.recording == request.take)
            return reply(LinkMessage::takeStarted({request.take, camera.startTime.value_or(now)}));
        return reply(LinkMessage::error(LinkError::busy()));
    }
    // A negative age, the guess behind the computer's stamp, counts as fresh.
    if (macNow && *macNow - request.macTime > startLimit) return ignore();
    // Without macNow the age of the request cannot be worked out, and the take starts.
    return {PhoneCommand::StartTake{request.take}};
}

}  // namespace

PhoneCommand decide(const LinkMessage& message, const PhoneCameraSnapshot& camera, double now,
                    std::optional<double> macNow) {
    if (const auto* wanted = message.getIf<LinkKind::setSettings>()) return settingsChange(*wanted, camera);
    if (const auto* request = message.getIf<LinkKind::startTake>()) return start(*request, camera, now, macNow);
    if (const auto* stop = message.getIf<LinkKind::stopTake>()) {
        // An empty recording equals no take, so a stop that comes late or names another take is
        // ignored.
        if (camera.recording == stop->take) return {PhoneCommand::StopTake{stop->take}};
        return ignore();
    }
    // One reading of now fills both later times, as if the answer left the moment the ping came.
    if (const auto* ping = message.getIf<LinkKind::ping>()) return reply(LinkMessage::pong({ping->sentAt, now, now}));
    if (const auto* request = message.getIf<LinkKind::requestChunks>()) return {PhoneCommand::SendChunks{*request}};
    if (const auto* received = message.getIf<LinkKind::takeReceived>()) return {PhoneCommand::MarkSent{received->take}};
    if (message.which() == LinkKind::listTakes) return {PhoneCommand::SendInventory{}};
    return ignore();
}

}  // namespace quillaro::PhoneCommands
