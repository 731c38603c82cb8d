#pragma once

#include <functional>
#include <string>

#include "quillaro/platform/Json.h"
#include "quillaro/shell/AnalyticsSettings.h"

namespace quillaro {

// How the analytics client is set up. Everything that could identify the person or follow the
// application's life is off; each event is sent at once.
struct AnalyticsConfiguration {
    AnalyticsSettings settings;
    bool personProfiles = false;
    bool screenViews = false;
    bool lifecycleEvents = false;
    bool swizzling = false;
    bool preloadFeatureFlags = false;
    bool featureFlagEvents = false;
    bool remoteConfiguration = false;
    int flushAt = 1;
    // Every property set passes through here before it leaves the machine.
    std::function<Json(const Json&)> sanitizer;
    bool debug = false;
};

// The product-analytics client: set up, capture, reset, close. capture returns at once; the
// client sends on its own.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void setUp(AnalyticsConfiguration configuration) = 0;
    virtual void capture(const std::string& event, const Json& properties) = 0;
    // Drops whatever has not been sent yet.
    virtual void reset() = 0;
    // Sends nothing more until the next setUp.
    virtual void close() = 0;
};

}  // namespace quillaro
