/*
 * Builds fixed payloads and messages whose exact values tests can compare. The functions return a
 * new value on each call, so a test may change its copy without affecting another. everyKind()
 * combines the constants and the smaller functions into whole messages, and its order is part of
 * its contract, because tests compare positions with kind values.
 */
#pragma once

// Sample payloads shared by the link's tests: one value of each kind, filled in every field.

#include <string>
#include <vector>

#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/DeviceStatus.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/LinkMessage.h"

namespace quillaro::samples {

// The parse result is dereferenced without a check, so these texts must stay valid UUIDs.
inline const Uuid take = *Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
inline const Uuid phone = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
// Three takes that sort as named, for lists of takes.
inline const Uuid a = *Uuid::parse("00000000-0000-4000-8000-00000000000A");
inline const Uuid b = *Uuid::parse("00000000-0000-4000-8000-00000000000B");
inline const Uuid c = *Uuid::parse("00000000-0000-4000-8000-00000000000C");
// 64 hexadecimal digits, the length of a SHA-256 digest.
inline const std::string sha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Values are given by position, so they must follow the field order of CameraSettings. The
// exposure -0.7 has no exact binary form, which makes a round trip depend on numbers being written
// with enough digits.
inline CameraSettings settings() {
    return {CameraLens::wide,         {1920, 1080},           30,
            VideoFormat::hevc,        ColourMode::hdr,        Stabilisation::standard,
            ExposureSetting::locked(-0.7), FocusSetting::face, WhiteBalanceSetting::fixed(5600),
            false};
}

// The telephoto lens has no modes, so an empty list inside a filled one is covered too.
inline CameraCapabilities capabilities() {
    const CaptureMode hd{{1920, 1080}, 30, {{VideoFormat::hevc, ColourMode::sdr}, {VideoFormat::hevc, ColourMode::hdr}}};
    const CaptureMode uhd{{3840, 2160}, 60, {{VideoFormat::proRes, ColourMode::log}}};
    return {{{CameraLens::wide, {hd, uhd}}, {CameraLens::front, {hd}}, {CameraLens::telephoto, {}}},
            {Stabilisation::off, Stabilisation::cinematic},
            {-2, 2},
            {2500, 9000}};
}

inline DeviceStatus status() { return {0.82, false, DeviceStatus::Thermal::fair, 250000, false}; }

// Leaves the date and the script out and lets the caller choose the gaps. everyKind() puts one
// offer without gaps and one with a gap in its inventory, while its fileOffer message fills in the
// date and script.
inline FileOffer offer(std::vector<SoundGap> gaps) {
    return FileOffer::make(take, 900, sha, settings(), 61.5, std::nullopt, std::move(gaps), std::nullopt);
}

// Gives n consecutive byte values that wrap after 255: counting(32, 250) runs 250 to 255 and then
// 0 to 25. Different starts keep the samples' keys and digests apart.
inline Bytes counting(std::size_t n, std::uint8_t from = 0) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(from + i);
    return bytes;
}

// The slashes, quotes, line break and characters beyond ASCII make the encoder escape some and
// pass others through. The date is the zero point of the reference seconds.
inline PhoneScript script() {
    return {take, "Pitch / 2024 – «draft»", "# Intro\nHello, \"world\" ✓", json::dateFromReferenceSeconds(0),
            "talks/pitch.txt", "Talks / 2024"};
}

// One message of each of the 24 kinds, in declaration order.
inline std::vector<LinkMessage> everyKind() {
    // A new kind needs an entry at its declared position, since LinkCodecTests checks the index
    // against which() and expects 24 distinct messages. setSettings and settingsApplied
    // deliberately share one payload, so only the kind separates them. Edge values are mixed in: a
    // date before the reference point (-3.5), absent optional texts, an empty script list and an
    // unsupported type.
    return {
        LinkMessage::hello({phone, "Ana’s iPhone", "2.1", 1}),
        LinkMessage::capabilities(capabilities()),
        LinkMessage::setSettings(settings()),
        LinkMessage::settingsApplied(settings()),
        LinkMessage::status(status()),
        LinkMessage::startTake({take, 512.25}),
        LinkMessage::takeStarted({take, 882.5}),
        LinkMessage::stopTake({take, 570}),
        LinkMessage::takeStopped({take, 61.5}),
        LinkMessage::fileOffer(FileOffer::make(take, 900, sha, settings(), 61.5,
                                               json::dateFromReferenceSeconds(700000000.5), {{1, 2.5}},
                                               script().takeScript())),
        LinkMessage::ping({12.5}),
        LinkMessage::pong({12.5, 100.25, 100.75}),
        LinkMessage::error(LinkError::cameraClosed()),
        LinkMessage::takeInventory({{offer({}), offer({{3, 4}})}}),
        LinkMessage::requestChunks({take, 1048576, {0, 1, 2, 7}}),
        LinkMessage::takeReceived({take}),
        LinkMessage::pairCommit({take, "Studio computer", counting(32)}),
        LinkMessage::pairResponse({phone, "Ana’s iPhone", counting(64, 4), counting(32, 200)}),
        LinkMessage::pairReveal({counting(64, 9), counting(32, 77)}),
        LinkMessage::pairConfirm({true, counting(32, 250)}),
        LinkMessage::scriptLibrary({{script(), PhoneScript{phone, "Notes", "", json::dateFromReferenceSeconds(-3.5),
                                                           std::nullopt, std::nullopt}}}),
        LinkMessage::phoneScripts({{}}),
        LinkMessage::unsupported("Ping"),
        LinkMessage::listTakes(),
    };
}

}  // namespace quillaro::samples
