#include "PhoneWiring.h"

#include <QPointer>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/phone/PhoneTakeReceiver.h"
#include "quillaro/phone/PreviewTakeRecorder.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"

namespace quillaro {

namespace {

class LinkHooks final : public PhoneLinkHooks {
public:
    LinkHooks(PhoneLink& link, PhonePreview& preview) : link_(&link), preview_(preview) {}

    PhonePreviewHooks& preview() override { return preview_; }
    void setOnConnected(Connected connected) override {
        if (link_) link_->setOnConnected(std::move(connected));
    }

private:
    QPointer<PhoneLink> link_;
    PhonePreview& preview_;
};

}  // namespace

std::unique_ptr<PhoneLink> makePhoneLink(PhoneLink::Services services, std::shared_ptr<PhonePreview> preview) {
    if (!services.preview) services.preview = std::move(preview);
    return std::make_unique<PhoneLink>(std::move(services));
}

std::unique_ptr<PhoneLinkHooks> makePhoneHooks(PhoneLink& link, PhonePreview& preview) {
    return std::make_unique<LinkHooks>(link, preview);
}

std::unique_ptr<PhoneCameraControl> makePhoneCamera(CuelineApp& app, PhoneLinkHooks& hooks) {
    const QPointer<CuelineSettings> settings(&app.settings());
    const QPointer<LibraryStore> store(&app.store());
    UserDefaults* defaults = &app.defaults();
    // The preview takes follow the control's camera, which exists only once the control does.
    auto control = std::make_shared<QPointer<PhoneCameraControl>>();

    PhoneCameraControl::Services services;
    services.ledger = std::make_shared<PhoneTakeLedger>();
    services.receiver = std::make_unique<PhoneTakeReceiver>();
    services.previewTakes = std::make_unique<PreviewTakeRecorder>([control]() -> std::optional<Uuid> {
        if (!*control) return std::nullopt;
        return (*control)->camera().recordingTake();
    });
    services.finisher = std::make_unique<PhoneTakeFinisher>(services.ledger, [defaults] {
        return defaults->boolValue(PhoneOriginals::deleteSetting).value_or(false);
    });
    services.timeline = app.timeline();
    const auto recordings = [settings] {
        return settings ? settings->recordingsFolder() : std::filesystem::path();
    };
    auto camera = std::make_unique<PhoneCameraControl>(hooks, recordings, std::move(services));
    *control = camera.get();

    const QPointer<PhoneCameraControl> weak(camera.get());
    app.phone().setIsBusy([weak] { return weak && weak->isBusy(); });
    camera->setScripts([store]() -> std::optional<ScriptLibrary> {
        if (!store) return std::nullopt;
        return store->library();
    });
    camera->setScriptsChanged([store] {
        if (store) store->reloadFromDisk();
    });
    return camera;
}

void startPhoneLink(CuelineApp& app, MainWindow& window) {
    QPointer<PhoneLink> phone(&app.phone());
    QObject::connect(&window, &MainWindow::firstShown, &window, [phone] {
        if (phone && !phone->peers().all.empty()) phone->start();
    });
}

}  // namespace quillaro
