#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "quillaro/platform/Json.h"
#include "quillaro/shell/UpdateSettings.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace quillaro {

class Clock;
class Timeline;
class UserDefaults;

// What one check found.
struct UpToDate {
    std::string version;  // the one running
    bool operator==(const UpToDate&) const = default;
};
struct UpdateAvailable {
    std::string version;
    QUrl page;
    std::string current;
    bool operator==(const UpdateAvailable&) const = default;
};
struct UpdateCheckFailed {
    std::string message;
    bool operator==(const UpdateCheckFailed&) const = default;
};
using UpdateOutcome = std::variant<UpToDate, UpdateAvailable, UpdateCheckFailed>;

// The update client: it fetches the maker's signed feed, verifies it and compares its version
// with the one running. It tells of a newer version and nothing more: nothing is downloaded or
// run, the package manager installs. While "automaticallyChecksForUpdates" is on (it is unless
// it holds false) it checks once a day on the timeline, counted from the last check, which it
// keeps under "lastUpdateCheckDate". One check at a time; main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Services {
        UserDefaults* defaults = nullptr;
        std::shared_ptr<Timeline> timeline;
        // The wall clock of the last-check date.
        std::shared_ptr<const Clock> clock;
        std::chrono::milliseconds timeout{30'000};
        std::string currentVersion;
    };

    static constexpr std::string_view automaticKey = "automaticallyChecksForUpdates";
    static constexpr std::string_view lastCheckKey = "lastUpdateCheckDate";
    static constexpr std::chrono::hours interval{24};

    Updater(UpdateSettings settings, Services services, QObject* parent = nullptr);
    ~Updater() override;

    const UpdateSettings& settings() const { return settings_; }
    const std::string& currentVersion() const { return services_.currentVersion; }

    // Arms the daily checks.
    void start();
    // False while a check runs.
    bool canCheckForUpdates() const { return !checking_; }
    // A check the user asked for; nothing while one runs.
    void checkForUpdates();

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool automatic);
    std::optional<Date> lastUpdateCheckDate() const;

    // The outcome of a feed's body against the key and the running version.
    static UpdateOutcome judge(const QByteArray& body, const QByteArray& publicKey, const std::string& current);

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void lastUpdateCheckDateChanged();
    void checkFinished(const quillaro::UpdateOutcome& outcome, bool userInitiated);

private:
    void check(bool userInitiated);
    void finish(QNetworkReply* reply, bool userInitiated);
    void schedule();

    UpdateSettings settings_;
    Services services_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    bool started_ = false;
    bool checking_ = false;
    // Raised whenever the pending daily wake-up no longer counts.
    std::uint64_t schedule_ = 0;
};

}  // namespace quillaro
