#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "quillaro/engine/Timeline.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link/ClockOffset.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/link/PhoneTakeBook.h"
#include "quillaro/link/RemoteCamera.h"
#include "quillaro/link/TransferProgress.h"
#include "quillaro/phone/PhoneLinkHooks.h"
#include "quillaro/phone/PhoneTakeFinishing.h"
#include "quillaro/phone/PhoneTakeKeeping.h"
#include "quillaro/phone/PhoneTakeLedger.h"
#include "quillaro/phone/PhoneTakeReceiving.h"
#include "quillaro/phone/PreviewTakeRecording.h"
#include "quillaro/phone/TakeSteps.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/takes/PhoneTakeControl.h"

namespace quillaro {

// The computer's remote control of the paired phone camera: what the phone reports, the clock
// pings, the scripts both ways, the phone's takes in step with the computer's, and the take book
// as the take receiver changes it, and the finishing of the takes copied. One for the life of the
// application; main thread only.
//
// A connection from the phone link replaces the one before: the camera and clock start afresh,
// the receiver attaches, the library's scripts go out, and a ping loop and a receive loop run
// until the connection is no longer the control's (pings) or its messages end (receiving).
class PhoneCameraControl final : public QObject, public PhoneTakeControl, public PhoneTakeKeeping {
    Q_OBJECT

public:
    // The parts of the phone link the control works with, and its clocks.
    struct Services {
        std::shared_ptr<PhoneTakeLedger> ledger;
        std::unique_ptr<PhoneTakeReceiving> receiver;
        std::unique_ptr<PreviewTakeRecording> previewTakes;
        std::unique_ptr<PhoneTakeFinishing> finisher;
        std::function<std::unique_ptr<PreviewTakeWriter>(std::filesystem::path)> makeWriter = [](std::filesystem::path url) {
            return std::make_unique<PreviewTakeWriter>(std::move(url));
        };
        // Waits and pauses; the link clock stamps messages; the wall clock dates adopted takes.
        std::shared_ptr<Timeline> timeline = Timeline::system();
        std::function<double()> linkClock = &LinkClock::now;
        std::shared_ptr<const Clock> clock = SystemClock::shared();
    };

    static constexpr int clockWindow = 16;
    static constexpr int quickPings = 8;
    static constexpr std::chrono::milliseconds quickPingPause{150};
    static constexpr std::chrono::seconds pingPause{3};
    static constexpr double confirmationWait = 3.0;
    static constexpr std::chrono::milliseconds pollInterval{20};

    // `recordings` gives the settings' recordings folder as it is at each call.
    PhoneCameraControl(PhoneLinkHooks& link, std::function<std::filesystem::path()> recordings, Services services,
                       QObject* parent = nullptr);
    ~PhoneCameraControl() override;

    const RemoteCamera& camera() const { return camera_; }
    const std::optional<PairedPeer>& peer() const { return peer_; }
    const ClockOffset& clock() const { return clock_; }
    const std::shared_ptr<LinkConnection>& connection() const { return connection_; }
    const std::optional<std::filesystem::path>& bookFolder() const { return bookFolder_; }
    PhoneTakeReceiving& receiver() { return *receiver_; }
    PreviewTakeRecording& previewTakes() { return *previewTakes_; }

    // The open library, none by default; and what runs after phone scripts were filed into it.
    void setScripts(std::function<std::optional<ScriptLibrary>()> scripts) { scripts_ = std::move(scripts); }
    void setScriptsChanged(std::function<void()> changed) { scriptsChanged_ = std::move(changed); }

    void connected(std::shared_ptr<LinkConnection> connection, PairedPeer peer);
    // One message from the phone; only the receive loop calls it.
    void handle(const LinkMessage& message);
    QCoro::Task<> sendScripts(ScriptLibrary library, std::shared_ptr<LinkConnection> over);
    QCoro::Task<> sendPings(std::shared_ptr<LinkConnection> over);
    QCoro::Task<> listen(std::shared_ptr<LinkConnection> to);
    // Finishes the takes of the folder's book whose files already arrived.
    void resumeFinishing(const std::filesystem::path& recordings);

    // Phone takes in step with the computer's (PhoneTakesInStep.cpp).
    bool isBusy() const { return camera_.recordingTake().has_value(); }
    std::optional<std::string> notReadyReason() const override;
    QCoro::Task<std::optional<std::string>> startTake(Uuid take, std::filesystem::path sound,
                                                      std::optional<RecordedScript> script,
                                                      std::filesystem::path recordings, int pictureDelay,
                                                      double macTime) override;
    QCoro::Task<> stopTake(Uuid take, double at) override;
    QCoro::Task<> savePreviewTake(Uuid take) override;
    std::filesystem::path ledgerFolder() const override { return folderOfBook(); }
    void noteSoundStarted(const std::filesystem::path& folder, Uuid take, double at) override;
    // What the take rows show of the receiver's copies and the takes' states.
    std::string previewCaption(const Uuid& take) const override;
    std::optional<TransferProgress> copy(const Uuid& take) const override;
    std::vector<std::pair<Uuid, TransferProgress>> copies(const std::string& script) const override;

    // The take book as the receiver changes it (PhoneTakeKeeper.cpp).
    std::vector<PhoneTake> fetchable() override;
    void adopt(const std::vector<FileOffer>& offers) override;
    void offered(const FileOffer& offer) override;
    std::optional<PhoneTake> copied(const Uuid& take) override;
    void failed(const Uuid& take) override;
    // Through the finisher; a take being finished is awaited, not finished twice. A preview
    // being filed for the take is awaited first, so that the finished take takes its place.
    QCoro::Task<> finishTake(PhoneTake take, std::filesystem::path file) override;

signals:
    void cameraChanged();
    void peerChanged();
    void clockChanged();

private:
    // The folder whose book every change goes to: the one in force, else the settings'.
    std::filesystem::path folderOfBook() const;
    PhoneTakeBook bookOf(const std::filesystem::path& folder) const { return ledger_->book(folder); }
    // Sends over the current connection, when there is one; failures are dropped.
    void send(LinkMessage message);
    void setCamera(RemoteCamera camera);
    void setClock(ClockOffset clock);

    std::function<std::filesystem::path()> recordings_;
    PhonePreviewHooks& preview_;
    std::shared_ptr<PhoneTakeLedger> ledger_;
    std::unique_ptr<PhoneTakeReceiving> receiver_;
    std::unique_ptr<PreviewTakeRecording> previewTakes_;
    std::unique_ptr<PhoneTakeFinishing> finisher_;
    std::function<std::unique_ptr<PreviewTakeWriter>(std::filesystem::path)> makeWriter_;
    std::shared_ptr<Timeline> timeline_;
    std::function<double()> linkClock_;
    std::shared_ptr<const Clock> wallClock_;

    RemoteCamera camera_;
    std::optional<PairedPeer> peer_;
    ClockOffset clock_{clockWindow};
    std::shared_ptr<LinkConnection> connection_;
    std::optional<std::filesystem::path> bookFolder_;
    std::function<std::optional<ScriptLibrary>()> scripts_ = [] { return std::optional<ScriptLibrary>(); };
    std::function<void()> scriptsChanged_ = [] {};
    // A take's preview save and its finishing never overlap: each waits for the other.
    TakeSteps previewSaves_;
    TakeSteps finishings_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillaro
