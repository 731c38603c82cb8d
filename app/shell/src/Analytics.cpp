/*
 * Runs an analytics client according to a stored consent flag. start makes and sets up the client,
 * stop resets, closes and drops it, and setRunning announces each real change between the two. The
 * scrubbing function goes to the client at set-up; capture passes properties on as they are.
 */
#include "quillaro/shell/Analytics.h"

#include "quillaro/core/TelemetryScrub.h"
#include "quillaro/platform/Logger.h"
#include "quillaro/platform/UserDefaults.h"
#include "StoredFlag.h"

namespace quillaro {

Analytics::Analytics(UserDefaults& defaults, std::optional<AnalyticsSettings> settings, ClientFactory makeClient,
                     bool debug, QObject* parent)
    : QObject(parent), defaults_(defaults), settings_(std::move(settings)), makeClient_(std::move(makeClient)),
      debug_(debug) {}

Analytics::~Analytics() = default;

bool Analytics::sendsAnalytics() const { return storedFlag(defaults_, consentKey, true); }

// With nothing stored the flag counts as on, so a first call with true changes nothing. A failed
// write is only logged, and the client still starts or stops.
void Analytics::setSendsAnalytics(bool sends) {
    if (sends == sendsAnalytics()) return;
    try {
        defaults_.set(consentKey, sends);
    } catch (const std::exception& error) {
        Logger("analytics").error("Could not store the analytics choice: ", error.what());
    }
    if (sends) {
        start();
    } else {
        stop();
    }
}

void Analytics::start() {
    if (isRunning_ || !settings_ || !makeClient_) return;
    AnalyticsConfiguration configuration;
    configuration.settings = *settings_;
    configuration.sanitizer = [](const Json& properties) { return TelemetryScrub::scrub(properties); };
    configuration.debug = debug_;
    client_ = makeClient_();
    client_->setUp(std::move(configuration));
    setRunning(true);
}

void Analytics::stop() {
    if (!isRunning_) return;
    // The client must still exist for reset and close; a later start makes a new one.
    client_->reset();
    client_->close();
    client_.reset();
    setRunning(false);
}

void Analytics::capture(const TelemetryEvent& event) {
    // Consent is read from the defaults again for every event, not only at start.
    if (!isRunning_ || !sendsAnalytics()) return;
    client_->capture(std::string(event.name()), payload(event.properties()));
}

Json Analytics::payload(const std::map<std::string, TelemetryValue>& properties) {
    Json out = Json::object();
    for (const auto& [key, value] : properties) out[key] = value.sent();
    return out;
}

void Analytics::setRunning(bool running) {
    if (running == isRunning_) return;
    isRunning_ = running;
    emit isRunningChanged(running);
}

}  // namespace quillaro
