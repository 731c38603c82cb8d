/*
 * Builds and owns the application's long-lived objects from a bundle of services, and keeps the
 * onboarding, setup and launch state. The constructor's order matters: objects take references to
 * those made before them, and the factories that get *this can use only what already exists. Once
 * everything is built, launchTask() decides on onboarding and starts the analytics.
 */
#include "quillaro/shell/CuelineApp.h"

#include "AIWiring.h"
#include "ClapWiring.h"
#include "DisplayWiring.h"
#include "quillaro/camera/ClapControl.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/GstCameraSystem.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/SystemAppearance.h"
#include "quillaro/shell/UpdateController.h"
#include "quillaro/takes/TakeController.h"
#include "PhoneWiring.h"
#include "TakesWiring.h"
#include "UpdatesWiring.h"

namespace quillaro {

// Many services are functions, so the sound capture, camera system, library and others are created
// only when the constructor calls them. The desktop settings are kept by address and must still
// exist by then.
CuelineApp::Services CuelineApp::Services::real(DesktopSettings& desktop, const QStringList& arguments) {
    Services services;
    services.desktop = &desktop;
    services.defaults = &UserDefaults::standard();
    services.soundCapture = [] { return AudioCapture::soundServer(); };
    services.session = CuelineSession::Services::real();
    services.cameraSystem = [] { return std::make_shared<GstCameraSystem>(); };
    services.library = [] { return ScriptLibrary::standard(); };
    services.libraryServices = LibraryStore::Services::real();
    services.analyticsSettings = AnalyticsSettings::current();
    services.analyticsClient = [] { return std::make_unique<HttpAnalyticsClient>(); };
    services.displaySystem = [] { return std::make_unique<QtDisplaySystem>(); };
    services.updateSettings = UpdateSettings::current();
    services.mcp = MCPStore::Services::real(UserDefaults::standard());
    services.analyticsDebug = arguments.contains(QString::fromUtf8(Analytics::debugArgument.data(),
                                                                   Analytics::debugArgument.size()));
    return services;
}

CuelineApp::CuelineApp(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    // Reports finished steps by name, in the order they are built, to an optional hook. Not every
    // member is reported, and "updates" only if there is an update controller.
    const auto made = [this](std::string_view name) {
        if (services_.made) services_.made(name);
    };
    ai_ = makeAIStore(services_);
    made("ai");
    // The one thing that starts working at once: the daily update checks.
    updates_ = makeUpdateController(services_);
    if (updates_) made("updates");
    onboarding_ = std::make_unique<OnboardingState>(*services_.defaults);
    made("onboarding");
    MCPStore::Services mcp = services_.mcp;
    // Replaces the defaults that came with the MCP services, so this store uses the same ones as
    // the onboarding, settings and analytics.
    mcp.defaults = services_.defaults;
    mcp_ = std::make_unique<MCPStore>(std::move(mcp));
    made("mcp");
    system_ = std::make_unique<SystemAppearance>(*services_.desktop);
    made("system");
    tap_ = std::make_unique<AudioTap>(services_.soundCapture());
    // The stored speech model replaces this one when the main window warms it up.
    session_ = std::make_unique<CuelineSession>(Script(""), SpeechModel::balanced, *tap_, services_.session);
    // The pickers list the computer's inputs from the start; the session's device monitor keeps
    // the list current as microphones come and go.
    session_->refreshInputs();
    made("session");
    // The segmenter is optional; without one the feed is given null.
    camera_ = std::make_unique<CameraFeed>(services_.cameraSystem(),
                                           services_.segmenter ? services_.segmenter() : nullptr);
    made("camera");
    recorder_ = std::make_unique<Recorder>(*tap_, *camera_);
    made("recorder");
    settings_ = std::make_unique<CuelineSettings>(*services_.defaults);
    made("settings");
    // The camera is made before the settings, so its stored preferences are handed over as soon as
    // they can be read.
    camera_->prefer(settings_->cameraResolution());
    camera_->preferFrameRate(settings_->cameraFrameRate());
    camera_->remember(settings_->cameraAdjustments());
    store_ = std::make_unique<LibraryStore>(services_.library(), services_.libraryServices);
    made("store");
    analytics_ = std::make_unique<Analytics>(*services_.defaults, services_.analyticsSettings,
                                             services_.analyticsClient, services_.analyticsDebug);
    made("analytics");
    // The link, the hooks and the phone side all get this one preview. The next steps build on
    // each other: the hooks need the link, the phone camera needs the hooks, and the phone side
    // needs the phone camera.
    phonePreview_ = std::make_shared<PhonePreview>();
    phone_ = makePhoneLink(services_.phone, phonePreview_);
    made("phone");
    phoneHooks_ = makePhoneHooks(*phone_, *phonePreview_);
    phoneCamera_ = makePhoneCamera(*this, *phoneHooks_);
    phoneSide_ = makePhoneSide(*phoneCamera_, *phone_, *phonePreview_);
    made("phoneCamera");
    // The takes come before the display controller, which registers a callback on them, and both
    // come before the clap control, whose presenter dereferences them.
    takes_ = makeTakeController(*this, services_.session.timeline);
    made("takes");
    displaySystem_ = services_.displaySystem();
    controller_ = makeDisplayController(*this, *displaySystem_, services_.session.timeline);
    made("controller");
    claps_ = makeClapControl(*this);
    made("claps");
    settingsScene_ = std::make_unique<SettingsScene>(*this);
}

// Defaulted here, where the included headers complete the types that the owning pointers delete.
CuelineApp::~CuelineApp() = default;

// Built anew for each call. It dereferences four members, so it must not be called before
// controller_ is made.
CuelinePresenter CuelineApp::presenter() const {
    return CuelinePresenter(*session_, *takes_, *controller_, *settings_, services_.session.timeline);
}

void CuelineApp::setShowOnboarding(bool show) {
    if (show == showOnboarding_) return;
    showOnboarding_ = show;
    emit showOnboardingChanged(show);
}

void CuelineApp::setSetupBurst(std::optional<double> startedAt) {
    // Two empty values compare equal, so clearing a burst that is already clear emits nothing.
    if (startedAt == setupBurst_) return;
    setupBurst_ = startedAt;
    emit setupBurstChanged();
}

// May run more than once: onboarding and the analytics start are decided again each time, but the
// launch event is captured only on the first call.
void CuelineApp::launchTask() {
    setShowOnboarding(!onboarding_->isCompleted());
    if (analytics_->sendsAnalytics()) analytics_->start();
    if (launchSent_) return;
    launchSent_ = true;
    // The flag is true while onboarding is not completed, the same condition that shows it.
    analytics_->capture(TelemetryEvent::launched(!onboarding_->isCompleted()));
}

}  // namespace quillaro
