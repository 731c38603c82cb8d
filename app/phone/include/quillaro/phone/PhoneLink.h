#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "quillaro/engine/Timeline.h"
#include "quillaro/link-transport/BrowseSource.h"
#include "quillaro/link-transport/LinkBrowser.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkStore.h"
#include "quillaro/link-transport/NearbyDevice.h"
#include "quillaro/link-transport/PairingChannel.h"
#include "quillaro/link/LinkPath.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/phone/PhoneLinkPairing.h"
#include "quillaro/phone/PhoneLinkPreview.h"

namespace quillaro {

// The application's one store of the link to the iPhone: it finds phones with two browsers
// (paired phones and phones waiting to be paired), keeps the paired phones in the keyring, holds
// at most one secured connection to a paired phone over the best path, reviews that path, and
// reconnects whenever the connection ends; pairing and forgetting a phone are its operations
// too (PhoneLinkPairing.cpp). Main thread only; each property notifies only a real change.
//
// The keyring is only ever asked on its own thread: this computer's identifier and the paired
// phones arrive a moment after the store is made (isReady), and until then the store has no
// paired phone, connects to none and holds a pairing at its connection.
//
// It keeps no handle of its tasks: the two list tasks run for its life, and each connection's
// path watch and close watch end by themselves once it is no longer the store's connection.
class PhoneLink final : public QObject {
    Q_OBJECT

public:
    using Pairing = PhoneLinkPairing;
    using Connected = std::function<void(std::shared_ptr<LinkConnection>, PairedPeer)>;

    // What the store reaches outside, the real ones by default.
    struct Services {
        std::string keyringPrefix = "com.tovanely.Quillaro";
        // Where the browsers' results come from; the system's DNS-SD daemon when none.
        std::shared_ptr<BrowseSource> browsing;
        // The timer and resolver of every connection.
        LinkConnectionOptions connections;
        // The path watch's pauses.
        std::shared_ptr<Timeline> timeline = Timeline::system();
        // What the paths of a phone's interfaces are judged by.
        const NetworkInterfaces* interfaces = &NetworkInterfaces::system();
        // This computer's name as phones see it; the host's when none.
        std::optional<std::string> name;
        // The live preview; none leaves the preview task out.
        std::shared_ptr<PhoneLinkPreview> preview;
    };

    static constexpr std::chrono::seconds startLimit{10};
    static constexpr std::chrono::seconds pathReviewPause{5};
    // How long a finished pairing connection stays open, so a last answer still reaches the phone.
    static constexpr std::chrono::seconds pairingLinger{1};

    explicit PhoneLink(Services services, QObject* parent = nullptr);
    ~PhoneLink() override;

    const std::vector<NearbyDevice>& nearby() const { return nearby_; }
    const std::vector<NearbyDevice>& pairable() const { return pairable_; }
    const PairedPeers& peers() const { return peers_; }
    const Pairing& pairing() const { return pairing_; }
    const std::optional<PairedPeer>& connectedPeer() const { return connectedPeer_; }
    const std::shared_ptr<LinkConnection>& connection() const { return connection_; }
    const std::optional<LinkPath>& path() const { return path_; }
    const std::shared_ptr<PairingChannel>& channel() const { return channel_; }
    bool isConnecting() const { return isConnecting_; }
    bool isStarted() const { return isStarted_; }
    // Whether the identifier and the paired phones have come from the keyring.
    bool isReady() const { return isReady_; }

    const Uuid& deviceID() const { return deviceID_; }
    const std::string& name() const { return name_; }
    const LinkStore& store() const { return store_; }
    PhoneLinkPreview* preview() const { return preview_.get(); }

    // Asked before moving a connection onto a cable: true while the phone films a take.
    void setIsBusy(std::function<bool()> isBusy) { isBusy_ = std::move(isBusy); }
    // Called once for every connection that becomes the store's connection.
    void setOnConnected(Connected onConnected) { onConnected_ = std::move(onConnected); }

    // Starts both browsers and the two list tasks, once.
    void start();
    // Whether the paired-phone browser lists a device with that phone identifier.
    bool isNearby(const Uuid& phone) const;
    // One connection sequence, when none is open or running; a call while one runs makes it run
    // once more should it end without a connection.
    QCoro::Task<> connectIfNeeded();
    // One attempt: TLS with the phone's key, over the interface when one is given, then the
    // hellos; the established connection or none.
    QCoro::Task<std::shared_ptr<LinkConnection>> attemptConnection(NearbyDevice device, PairedPeer peer,
                                                                   std::optional<LinkInterface> interface, LinkPath path);
    // Closes the open connection when its path should change.
    void reviewPath();

    // Pairs with a phone of `pairable`; returns when the run has ended (PhoneLinkPairing.cpp).
    QCoro::Task<> pair(NearbyDevice device);
    // Removes a paired phone, saves the list and closes its connection.
    void forget(const Uuid& phone);
    // The pairing section's "Done" and "OK" clear the channel, then set `off`.
    void setChannel(std::shared_ptr<PairingChannel> channel);
    void setPairing(Pairing pairing);

signals:
    void nearbyChanged();
    void pairableChanged();
    void peersChanged();
    void pairingChanged();
    void connectedPeerChanged();
    void connectionChanged();
    void pathChanged();
    void channelChanged();
    void isConnectingChanged();
    void isStartedChanged();
    void isReadyChanged();

private:
    // A cable attempt that failed, and the interfaces the phone offered then.
    struct FailedCable {
        Uuid phone;
        std::vector<LinkInterface> interfaces;
    };

    QCoro::Task<> readKeyring();
    QCoro::Task<> connectOnce();
    QCoro::Task<> followPaired();
    QCoro::Task<> followPairable();
    QCoro::Task<> watchPath(std::weak_ptr<LinkConnection> connection);
    QCoro::Task<> watchClose(std::shared_ptr<LinkConnection> connection);
    void establish(const std::shared_ptr<LinkConnection>& connection, const PairedPeer& peer, LinkPath path);
    void clearConnection();
    void setNearby(std::vector<NearbyDevice> nearby);
    void setPairable(std::vector<NearbyDevice> pairable);
    void setPeers(PairedPeers peers);
    void setIsConnecting(bool connecting);
    void savePeers();
    // Closes a finished run's pairing connection after pairingLinger.
    void closeLater(std::shared_ptr<LinkConnection> connection);

    std::vector<NearbyDevice> nearby_;
    std::vector<NearbyDevice> pairable_;
    PairedPeers peers_;
    Pairing pairing_ = pairing::Off{};
    std::optional<PairedPeer> connectedPeer_;
    std::shared_ptr<LinkConnection> connection_;
    std::optional<LinkPath> path_;
    std::function<bool()> isBusy_ = [] { return false; };
    std::shared_ptr<PhoneLinkPreview> preview_;
    Connected onConnected_;
    LinkStore store_;
    std::string name_;
    std::shared_ptr<LinkBrowser> pairedBrowser_;
    std::shared_ptr<LinkBrowser> pairingBrowser_;
    std::shared_ptr<PairingChannel> channel_;
    bool isConnecting_ = false;
    bool asksAgain_ = false;
    bool isStarted_ = false;
    bool isReady_ = false;
    Uuid deviceID_;

    LinkConnectionOptions connections_;
    std::shared_ptr<Timeline> timeline_;
    const NetworkInterfaces* interfaces_;
    std::optional<FailedCable> failedCable_;
    // The newest pairing run and its connection, which a newer run cancels at once.
    std::uint64_t pairingRun_ = 0;
    std::shared_ptr<LinkConnection> pairingConnection_;
};

// This computer's name for phones: the host's pretty name (hostnamed), else its host name, else
// "Computer".
std::string computerName();

}  // namespace quillaro
