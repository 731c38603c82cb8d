/*
 * Gives each telemetry event its wire name and its properties. One visitor produces both together,
 * and the two public methods each run it and keep one half, so a name and its properties cannot
 * drift apart. Durations pass through TelemetryBucket first, so the exact seconds are not among
 * the properties.
 */
#include "quillaro/core/TelemetryEvent.h"

#include "quillaro/core/TelemetryBucket.h"

namespace quillaro {

namespace {

using Properties = std::map<std::string, TelemetryValue>;
using E = TelemetryEvent;

struct Described {
    std::string_view name;
    Properties properties;
};

Properties model(TelemetryTier tier) {
    return {{"model", TelemetryValue::name(std::string(rawValue(tier)))}};
}

Properties minutes(std::int64_t seconds) {
    return {{"minutes", TelemetryValue::bucket(std::string(TelemetryBucket::minutes(seconds)))}};
}

// There is no catch-all overload, and std::visit must accept every alternative, so a new kind of
// event does not compile until it is described here.
struct Describe {
    Described operator()(const E::Launched& e) const {
        return {"launched", {{"first_run", TelemetryValue::flag(e.firstRun)}}};
    }
    Described operator()(const E::ModelInstalled& e) const { return {"model_installed", model(e.tier)}; }
    Described operator()(const E::ReadingStarted& e) const { return {"reading_started", model(e.tier)}; }
    Described operator()(const E::ReadingFinished& e) const { return {"reading_finished", minutes(e.seconds)}; }
    Described operator()(const E::CuelineShown& e) const {
        return {"cueline_shown", {{"external_display", TelemetryValue::flag(e.external)}}};
    }
    Described operator()(const E::TakeRecorded& e) const { return {"take_recorded", minutes(e.seconds)}; }
    Described operator()(const E::DraftGenerated&) const { return {"draft_generated", {}}; }
    Described operator()(const E::VersionSaved&) const { return {"version_saved", {}}; }
};

}  // namespace

// The view stays valid after the temporary Described is gone, because the names are string
// literals.
std::string_view TelemetryEvent::name() const { return std::visit(Describe{}, value).name; }

std::map<std::string, TelemetryValue> TelemetryEvent::properties() const {
    return std::visit(Describe{}, value).properties;
}

}  // namespace quillaro
