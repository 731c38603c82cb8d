#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/platform/Json.h"
#include "quillaro/shell/AnalyticsClient.h"

namespace quillaro {

class UserDefaults;

// The anonymous usage events' life cycle: the user's consent ("sendsAnalytics", true unless it
// holds false), the client set up and closed with it, and the events turned into what the client
// sends. Main thread only; isRunning notifies only on a change.
class Analytics : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    static constexpr std::string_view consentKey = "sendsAnalytics";
    static constexpr std::string_view debugArgument = "--analytics-log";

    using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>()>;

    // Without settings (no key or address in this build) the client never starts.
    Analytics(UserDefaults& defaults, std::optional<AnalyticsSettings> settings, ClientFactory makeClient,
              bool debug = false, QObject* parent = nullptr);
    ~Analytics() override;

    bool isRunning() const { return isRunning_; }
    UserDefaults& defaults() const { return defaults_; }

    bool sendsAnalytics() const;
    void setSendsAnalytics(bool sends);

    void start();
    void stop();
    // Sends the event when running with consent; otherwise drops it. Returns at once.
    void capture(const TelemetryEvent& event);

    // Flags become booleans, names and buckets texts.
    static Json payload(const std::map<std::string, TelemetryValue>& properties);

signals:
    void isRunningChanged(bool isRunning);

private:
    void setRunning(bool running);

    UserDefaults& defaults_;
    std::optional<AnalyticsSettings> settings_;
    ClientFactory makeClient_;
    bool debug_;
    std::unique_ptr<AnalyticsClient> client_;
    bool isRunning_ = false;
};

}  // namespace quillaro
