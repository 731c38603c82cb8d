#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "quillaro/ai/AIStore.h"
#include "quillaro/engine/CameraDevice.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/PersonSegmenter.h"
#include "quillaro/camera/PhoneStageViews.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/phone/PhoneCameraControl.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhonePreview.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/MCPStore.h"
#include "quillaro/shell/UpdateSettings.h"

namespace quillaro {

class AudioCapture;
class AudioTap;
class CameraFeed;
class ClapControl;
class CuelineDisplayController;
class CuelinePresenter;
class CuelineSettings;
class DesktopSettings;
class DisplaySystem;
class OnboardingState;
class Recorder;
class SettingsScene;
class SystemAppearance;
class TakeController;
class UpdateController;
class UserDefaults;

// The application's stores, each made once, in a fixed order, and kept for the life of the
// process; every window is given these. What the stores reach outside comes from Services, the
// real ones in the program.
class CuelineApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)

public:
    struct Services {
        DesktopSettings* desktop = nullptr;
        UserDefaults* defaults = nullptr;
        // The AI store's keyring item, session and streams; its defaults are the ones above.
        AIStore::Services ai;
        // Without them (no feed address or key in this build) there are no update checks.
        std::optional<UpdateSettings> updateSettings;
        std::chrono::milliseconds updateTimeout{30'000};
        std::shared_ptr<const Clock> clock = SystemClock::shared();
        // The assistants' folders and the helper; its defaults are the ones above.
        MCPStore::Services mcp;
        std::function<std::shared_ptr<AudioCapture>()> soundCapture;
        CuelineSession::Services session;
        std::function<std::shared_ptr<CameraSystem>()> cameraSystem;
        // Nothing: the composited preview finds the person with the converted models.
        std::function<std::unique_ptr<PersonSegmenter>()> segmenter;
        std::function<ScriptLibrary()> library;
        LibraryStore::Services libraryServices;
        std::optional<AnalyticsSettings> analyticsSettings;
        Analytics::ClientFactory analyticsClient;
        bool analyticsDebug = false;
        // The screens and the cue window's windowing: Qt's screens and real windows.
        std::function<std::unique_ptr<DisplaySystem>()> displaySystem;
        // The phone link's keyring items, browsing, connections and name; the real ones by default.
        PhoneLink::Services phone;
        // Told the name of each store as it is made, in order.
        std::function<void(std::string_view)> made;

        // The real neighbours; the process's arguments turn on the analytics client's log.
        static Services real(DesktopSettings& desktop, const QStringList& arguments);
    };

    explicit CuelineApp(Services services, QObject* parent = nullptr);
    ~CuelineApp() override;

    bool showOnboarding() const { return showOnboarding_; }
    void setShowOnboarding(bool show);
    // When the confetti of a finished setup started, on the session's timeline: none until the
    // first finished setup ever.
    std::optional<double> setupBurst() const { return setupBurst_; }
    void setSetupBurst(std::optional<double> startedAt);

    AIStore& ai() const { return *ai_; }
    // Nothing when this build makes no update checks.
    UpdateController* updates() const { return updates_.get(); }
    OnboardingState& onboarding() const { return *onboarding_; }
    MCPStore& mcp() const { return *mcp_; }
    SystemAppearance& system() const { return *system_; }
    AudioTap& tap() const { return *tap_; }
    CuelineSession& session() const { return *session_; }
    CameraFeed& camera() const { return *camera_; }
    Recorder& recorder() const { return *recorder_; }
    CuelineSettings& settings() const { return *settings_; }
    LibraryStore& store() const { return *store_; }
    Analytics& analytics() const { return *analytics_; }
    PhoneLink& phone() const { return *phone_; }
    PhonePreview& phonePreview() const { return *phonePreview_; }
    PhoneCameraControl& phoneCamera() const { return *phoneCamera_; }
    // The phone as both camera panes take it.
    const PhoneSide& phoneSide() const { return phoneSide_; }
    TakeController& takes() const { return *takes_; }
    ClapControl& claps() const { return *claps_; }
    DisplaySystem& displaySystem() const { return *displaySystem_; }
    CuelineDisplayController& controller() const { return *controller_; }
    // Where the cue window opens, over the session, the takes, the controller and the settings.
    CuelinePresenter presenter() const;
    // The waits of the session and of what shows it.
    const std::shared_ptr<Timeline>& timeline() const { return services_.session.timeline; }
    UserDefaults& defaults() const { return *services_.defaults; }
    // The settings window, made when it is asked for.
    SettingsScene& settingsScene() const { return *settingsScene_; }

    // The main window's launch work: the onboarding decision, and the analytics client started
    // with consent and told of the launch, once per process however often the window is built.
    void launchTask();

signals:
    void showOnboardingChanged(bool show);
    void setupBurstChanged();

private:
    Services services_;
    bool showOnboarding_ = false;
    std::optional<double> setupBurst_;
    std::unique_ptr<AIStore> ai_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<OnboardingState> onboarding_;
    std::unique_ptr<MCPStore> mcp_;
    std::unique_ptr<SystemAppearance> system_;
    std::unique_ptr<AudioTap> tap_;
    std::unique_ptr<CuelineSession> session_;
    std::unique_ptr<CameraFeed> camera_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<CuelineSettings> settings_;
    std::unique_ptr<LibraryStore> store_;
    std::unique_ptr<Analytics> analytics_;
    std::shared_ptr<PhonePreview> phonePreview_;
    std::unique_ptr<PhoneLink> phone_;
    std::unique_ptr<PhoneLinkHooks> phoneHooks_;
    std::unique_ptr<PhoneCameraControl> phoneCamera_;
    PhoneSide phoneSide_;
    std::unique_ptr<TakeController> takes_;
    std::unique_ptr<DisplaySystem> displaySystem_;
    std::unique_ptr<CuelineDisplayController> controller_;
    std::unique_ptr<ClapControl> claps_;
    std::unique_ptr<SettingsScene> settingsScene_;
    bool launchSent_ = false;
};

}  // namespace quillaro
