/*
 * Joins the phone link, the phone camera control and the live preview to the interfaces the camera
 * panes and the control expect. The hooks wrap the link and the preview, the control is built on
 * the hooks, and the phone side is built last because its three adapters become children of the
 * control. makePhoneCamera also calls back into the application's link, so that link has to exist
 * by then. Most callbacks hold a QPointer and answer with an empty or idle value once their object
 * is gone, while the plain references need the link and the preview to outlive whatever uses them.
 */
#include "PhoneWiring.h"

#include <QPointer>

#include <memory>

#include "quillaro/camera/PhoneCameraSource.h"
#include "quillaro/camera/PhoneLinkSource.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/phone/PhoneCameraRows.h"
#include "quillaro/phone/PhonePreviewPlaceholder.h"
#include "quillaro/phone/PhoneStatusLine.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/phone/PreviewLayerView.h"
#include "quillaro/phone/PhoneTakeReceiver.h"
#include "quillaro/phone/PreviewTakeRecorder.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"

namespace quillaro {

namespace {

class LinkHooks final : public PhoneLinkHooks {
public:
    // The link may go before the hooks do, as it is watched through a QPointer; the preview is a
    // plain reference and must outlive them.
    LinkHooks(PhoneLink& link, PhonePreview& preview) : link_(&link), preview_(preview) {}

    PhonePreviewHooks& preview() override { return preview_; }
    void setOnConnected(Connected connected) override {
        // With the link gone the handler is dropped, since no connection can come any more.
        if (link_) link_->setOnConnected(std::move(connected));
    }

private:
    QPointer<PhoneLink> link_;
    PhonePreview& preview_;
};

// The control and the live preview as the camera pane reads them.
class PhoneCameraOf final : public PhoneCameraSource {
public:
    // Being a child of the control keeps the control reference good for this object's whole life.
    // The preview has its own lifetime, so it is watched, and once gone it reads as not showing
    // with a rotation of 0.
    PhoneCameraOf(PhoneCameraControl& control, PhonePreview& preview) : PhoneCameraSource(&control), control_(control), preview_(&preview) {
        connect(&control, &PhoneCameraControl::cameraChanged, this, &PhoneCameraSource::cameraChanged);
        connect(&preview, &PhonePreview::isShowingChanged, this, &PhoneCameraSource::previewChanged);
        connect(&preview, &PhonePreview::rotationChanged, this, &PhoneCameraSource::previewChanged);
    }
    const RemoteCamera& camera() const override { return control_.camera(); }
    bool previewShowing() const override { return preview_ && preview_->isShowing(); }
    int previewRotation() const override { return preview_ ? preview_->rotation() : 0; }

private:
    PhoneCameraControl& control_;
    QPointer<PhonePreview> preview_;
};

class PhoneLinkOf final : public PhoneLinkSource {
public:
    PhoneLinkOf(PhoneLink& link, QObject* owner) : PhoneLinkSource(owner), link_(link) {
        // The three signals share one member-pointer type, which is what lets a braced list hold
        // them; a signal with other parameters would need its own connect.
        for (auto signal : {&PhoneLink::peersChanged, &PhoneLink::connectedPeerChanged, &PhoneLink::pathChanged})
            connect(&link, signal, this, &PhoneLinkSource::changed);
    }
    const PairedPeers& peers() const override { return link_.peers(); }
    const std::optional<PairedPeer>& connectedPeer() const override { return link_.connectedPeer(); }
    std::optional<LinkPath> path() const override { return link_.path(); }

private:
    PhoneLink& link_;
};

class PhoneViewsOf final : public QObject, public PhoneStageViews {
public:
    PhoneViewsOf(PhoneCameraControl& control, PhoneLink& link, PhonePreview& preview)
        : QObject(&control), control_(control), link_(link), preview_(preview) {}
    QWidget* placeholder(QWidget* parent) override { return new PhonePreviewPlaceholder(control_, parent); }
    QWidget* preview(QWidget* parent) override { return new PhonePreviewView(preview_, parent); }
    QWidget* cameraRows(Recorder& recorder, QWidget* parent) override {
        auto* rows = new PhoneCameraRows(control_, new PhoneStatusLine(control_, link_, preview_), parent);
        // The signal tells only of changes, so a recording already running has to be read here
        // once.
        rows->setRecording(recorder.isRecording());
        const QPointer<Recorder> watched(&recorder);
        // With the rows as context, the connection ends when the pane deletes them, and the raw
        // rows pointer is never used after that.
        QObject::connect(&recorder, &Recorder::isRecordingChanged, rows, [rows, watched] {
            if (watched) rows->setRecording(watched->isRecording());
        });
        return rows;
    }

private:
    PhoneCameraControl& control_;
    PhoneLink& link_;
    PhonePreview& preview_;
};

}  // namespace

PhoneSide makePhoneSide(PhoneCameraControl& control, PhoneLink& link, PhonePreview& preview) {
    return {new PhoneCameraOf(control, preview), new PhoneLinkOf(link, &control), new PhoneViewsOf(control, link, preview)};
}

std::unique_ptr<PhoneLink> makePhoneLink(PhoneLink::Services services, std::shared_ptr<PhonePreview> preview) {
    // A preview named in the services wins; the shared one only fills an empty place.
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
    // The recorder is made before the control it asks, so it reads through a shared holder that is
    // filled right after the control is built. Until then, and again after the control is
    // destroyed, it gets no take id.
    services.previewTakes = std::make_unique<PreviewTakeRecorder>([control]() -> std::optional<Uuid> {
        if (!*control) return std::nullopt;
        return (*control)->camera().recordingTake();
    });
    // The finisher shares the ledger with the control, so both see the same takes. The setting is
    // read at each call, so a change in the settings counts without a restart, and an unset value
    // counts as false. The defaults are held by plain pointer and must outlive the finisher.
    services.finisher = std::make_unique<PhoneTakeFinisher>(services.ledger, [defaults] {
        return defaults->boolValue(PhoneOriginals::deleteSetting).value_or(false);
    });
    services.timeline = app.timeline();
    // Asked for at each call, so a folder changed later is picked up; an empty path means the
    // settings are gone.
    const auto recordings = [settings] {
        return settings ? settings->recordingsFolder() : std::filesystem::path();
    };
    auto camera = std::make_unique<PhoneCameraControl>(hooks, recordings, std::move(services));
    *control = camera.get();

    const QPointer<PhoneCameraControl> weak(camera.get());
    // The link outlives the control in this check: with no control left it simply hears that
    // nothing is busy.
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
    // Paired phones are looked for once the window shows and the keyring has named them, in
    // either order.
    const auto shown = std::make_shared<bool>(false);
    // Both signals run this same check, and whichever comes second finds all conditions met. If
    // the window shows first, shown turns true but isReady is still false and nothing starts; the
    // later isReadyChanged then starts the link. The flag is shared because each connection keeps
    // its own copy of this lambda.
    const auto startIfPaired = [phone, shown] {
        if (phone && *shown && phone->isReady() && !phone->peers().all.empty()) phone->start();
    };
    QObject::connect(&window, &MainWindow::firstShown, &window, [shown, startIfPaired] {
        *shown = true;
        startIfPaired();
    });
    QObject::connect(phone, &PhoneLink::isReadyChanged, &window, startIfPaired);
}

}  // namespace quillaro
