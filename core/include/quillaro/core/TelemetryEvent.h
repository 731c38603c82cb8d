/*
 * Holds one usage event as a tagged value: a variant with a small struct for each kind of event,
 * carrying that kind's data if it has some. The static factories wrap their argument in the
 * matching struct, and name() and properties() present the result as a text name and keyed values.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "quillaro/core/TelemetryTier.h"
#include "quillaro/core/TelemetryValue.h"

namespace quillaro {

// The closed set of anonymous usage events, each with at most one property.
struct TelemetryEvent {
    struct Launched {
        bool firstRun = false;
        bool operator==(const Launched&) const = default;
    };
    struct ModelInstalled {
        TelemetryTier tier = TelemetryTier::balanced;
        bool operator==(const ModelInstalled&) const = default;
    };
    struct ReadingStarted {
        TelemetryTier tier = TelemetryTier::balanced;
        bool operator==(const ReadingStarted&) const = default;
    };
    struct ReadingFinished {
        // Exact seconds, not a form to send: durations leave only as a TelemetryBucket::minutes
        // range, where 300 s falls in "5_to_15".
        std::int64_t seconds = 0;
        bool operator==(const ReadingFinished&) const = default;
    };
    struct CuelineShown {
        bool external = false;
        bool operator==(const CuelineShown&) const = default;
    };
    struct TakeRecorded {
        std::int64_t seconds = 0;
        bool operator==(const TakeRecorded&) const = default;
    };
    // Empty, yet a type of its own, so the variant can tell it from VersionSaved.
    struct DraftGenerated {
        bool operator==(const DraftGenerated&) const = default;
    };
    struct VersionSaved {
        bool operator==(const VersionSaved&) const = default;
    };

    // The first alternative is the default: a TelemetryEvent{} is a Launched with firstRun false.
    std::variant<Launched, ModelInstalled, ReadingStarted, ReadingFinished, CuelineShown, TakeRecorded,
                 DraftGenerated, VersionSaved>
        value;

    static TelemetryEvent launched(bool firstRun) { return {Launched{firstRun}}; }
    static TelemetryEvent modelInstalled(TelemetryTier tier) { return {ModelInstalled{tier}}; }
    // The struct type alone separates this from modelInstalled, which carries the same tier.
    static TelemetryEvent readingStarted(TelemetryTier tier) { return {ReadingStarted{tier}}; }
    static TelemetryEvent readingFinished(std::int64_t seconds) { return {ReadingFinished{seconds}}; }
    static TelemetryEvent cuelineShown(bool external) { return {CuelineShown{external}}; }
    static TelemetryEvent takeRecorded(std::int64_t seconds) { return {TakeRecorded{seconds}}; }
    static TelemetryEvent draftGenerated() { return {DraftGenerated{}}; }
    static TelemetryEvent versionSaved() { return {VersionSaved{}}; }

    // The snake-case event name, "launched", "reading_started", ...
    std::string_view name() const;
    std::map<std::string, TelemetryValue> properties() const;

    // Compares the kind before the data, so readingFinished(60) differs from takeRecorded(60).
    bool operator==(const TelemetryEvent&) const = default;
};

}  // namespace quillaro
