/*
 * Keeps this computer connected to a paired phone. Two browsers fill nearby_ and pairable_; the
 * keyring supplies deviceID_ and peers_, and connecting waits until isReady_ is set.
 * connectIfNeeded runs one sequence at a time: connectOnce picks a nearby phone with a known peer,
 * attemptConnection opens the link and establish publishes it. From then on watchPath and new
 * lists lead to reviewPath, which only cancels; watchClose clears the fields after a close and
 * connects again. The waiting methods are coroutines, so after a wait they check a QPointer to
 * this before touching members.
 */
#include "quillaro/phone/PhoneLink.h"

#include <algorithm>

#include <QPointer>
#include <qcoro/qcorofuture.h>

#include "quillaro/kit/KeyringCall.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/phone/PhoneLinkPathReview.h"

namespace quillaro {
namespace {

// "wlan0 wifi, enx1 wired" for the log.
std::string pathsText(const NearbyDevice& device, const NetworkInterfaces& interfaces) {
    std::string text;
    for (const auto& interface : device.interfaces) {
        if (!text.empty()) text += ", ";
        text += interface.name + " " + std::string(rawValue(linkPath(interface, interfaces)));
    }
    return text;
}

void logAttempt(const std::optional<LinkInterface>& interface, LinkPath path, const char* outcome) {
    LinkLog::messages().notice("Mac connect over ", interface ? interface->name : std::string("any link"), " (",
                               rawValue(path), "): ", outcome);
}

}  // namespace

// Without a given name this calls computerName, whose D-Bus call can block for up to two seconds.
PhoneLink::PhoneLink(Services services, QObject* parent)
    : QObject(parent),
      preview_(std::move(services.preview)),
      store_(services.keyringPrefix),
      name_(services.name ? *services.name : computerName()),
      connections_(std::move(services.connections)),
      timeline_(std::move(services.timeline)),
      interfaces_(services.interfaces) {
    const auto browsing = services.browsing ? services.browsing : BrowseSource::system();
    pairedBrowser_ = std::make_shared<LinkBrowser>(LinkService::paired, browsing);
    pairingBrowser_ = std::make_shared<LinkBrowser>(LinkService::pairing, browsing);
    readKeyring();
}

// Cancels instead of just letting go: watchClose holds its connection by a shared pointer, so
// dropping connection_ alone would not end it.
PhoneLink::~PhoneLink() {
    pairedBrowser_->cancel();
    pairingBrowser_->cancel();
    if (connection_) connection_->cancel();
    if (pairingConnection_) pairingConnection_->cancel();
}

void PhoneLink::start() {
    if (isStarted_) return;
    isStarted_ = true;
    emit isStartedChanged();
    pairedBrowser_->start();
    pairingBrowser_->start();
    followPaired();
    followPairable();
}

QCoro::Task<> PhoneLink::readKeyring() {
    QPointer<PhoneLink> self(this);
    // Made outside the co_await: GCC 12 mishandles the lifetimes of temporaries within one.
    const auto reading = keyringCall([store = store_] { return std::pair(store.deviceID(), store.peers()); });
    const std::pair<Uuid, PairedPeers> kept = co_await reading;
    if (!self) co_return;
    self->deviceID_ = kept.first;
    self->isReady_ = true;
    // Comes before isReadyChanged: pair can wait for that signal and then add its new phone to
    // peers_, and a list set later would overwrite the addition.
    self->setPeers(kept.second);
    emit self->isReadyChanged();
    // Phones may have been listed while the keyring was being read, and connectIfNeeded turned
    // those calls away.
    if (self->isStarted_) co_await self->connectIfNeeded();
}

bool PhoneLink::isNearby(const Uuid& phone) const {
    return std::any_of(nearby_.begin(), nearby_.end(), [&](const NearbyDevice& d) { return d.deviceID == phone; });
}

QCoro::Task<> PhoneLink::followPaired() {
    QPointer<PhoneLink> self(this);
    const auto lists = pairedBrowser_->devices();
    while (auto list = co_await lists.next()) {
        if (!self) co_return;
        self->setNearby(std::move(*list));
        for (const auto& device : self->nearby_)
            LinkLog::messages().notice("Mac sees ", device.name, " on ", pathsText(device, *self->interfaces_));
        // Comes first because the new list may show that the current link should go. After such a
        // close, watchClose does the reconnecting.
        self->reviewPath();
        co_await self->connectIfNeeded();
        if (!self) co_return;
    }
}

QCoro::Task<> PhoneLink::followPairable() {
    QPointer<PhoneLink> self(this);
    const auto lists = pairingBrowser_->devices();
    while (auto list = co_await lists.next()) {
        if (!self) co_return;
        self->setPairable(std::move(*list));
    }
}

QCoro::Task<> PhoneLink::connectIfNeeded() {
    // A call turned away here is made up for later: readKeyring calls again once ready, and
    // watchClose once the connection has ended.
    if (connection_ || !isReady_) co_return;
    if (isConnecting_) {
        // What made this call (a new list, a new pairing) may be what the running sequence lacks.
        asksAgain_ = true;
        co_return;
    }
    QPointer<PhoneLink> self(this);
    do {
        // Cleared before the attempt, so a call arriving during it is kept. If both tries fail and
        // a pairing finished meanwhile, the loop runs again; without such a call it stops.
        asksAgain_ = false;
        co_await connectOnce();
        if (!self) co_return;
    } while (asksAgain_ && !connection_);
}

QCoro::Task<> PhoneLink::connectOnce() {
    // Copies, since nearby_ and peers_ may be replaced while the attempts wait. The first listed
    // phone with a known peer is taken, and no other is tried in this call.
    std::optional<NearbyDevice> device;
    std::optional<PairedPeer> peer;
    for (const auto& d : nearby_) {
        if (!d.deviceID) continue;
        if (auto p = peers_.peer(*d.deviceID)) {
            device = d;
            peer = std::move(p);
            break;
        }
    }
    if (!device) co_return;
    setIsConnecting(true);
    QPointer<PhoneLink> self(this);
    const NearbyDevice::Route route = device->preferredRoute(*interfaces_);
    LinkPath path = route.path;
    auto connection = co_await attemptConnection(*device, *peer, route.interface, route.path);
    if (!self) co_return;
    if (route.interface && route.path == LinkPath::wired) {
        // Remembered until the phone's interfaces change, so the review stops chasing the cable.
        if (connection) {
            failedCable_.reset();
        } else {
            // reviewPath passes this on as cableFailed, so a link that works over another path is
            // not closed just to try the same cable again.
            failedCable_ = FailedCable{*device->deviceID, device->interfaces};
        }
    }
    // Without an interface in the route, the first attempt was already over any link and is not
    // repeated. If a route over enx1 fails, the second try names no interface and its path is
    // recorded as other.
    if (!connection && route.interface) {
        path = LinkPath::other;
        const std::optional<LinkInterface> anyLink;
        connection = co_await attemptConnection(*device, *peer, anyLink, path);
        if (!self) co_return;
    }
    // Done before isConnecting_ is cleared, so whoever hears isConnectingChanged finds connection_
    // already set.
    if (connection) establish(connection, *peer, path);
    setIsConnecting(false);
}

// Returns the connection once the hellos are exchanged, or null after cancelling a failed one. The
// arguments are taken by value because references could dangle across the waits. No member is used
// after the first wait, so this needs no QPointer.
QCoro::Task<std::shared_ptr<LinkConnection>> PhoneLink::attemptConnection(NearbyDevice device, PairedPeer peer,
                                                                          std::optional<LinkInterface> interface,
                                                                          LinkPath path) {
    std::optional<std::string> over;
    if (interface) over = interface->name;
    auto connection = LinkConnection::to(device.endpoint, LinkParameters::client(deviceID_, peer.key, over), connections_);
    const Hello mine = helloFromThisApp(deviceID_, name_);
    bool connected = true;
    try {
        co_await connection->start(startLimit);
        // The phone proved itself with the key; what its hello says is not compared.
        co_await connection->exchangeHello(mine);
    } catch (const std::exception&) {
        connected = false;
    }
    logAttempt(interface, path, connected ? "connected" : "failed");
    if (connected) co_return connection;
    connection->cancel();
    co_return std::shared_ptr<LinkConnection>();
}

void PhoneLink::establish(const std::shared_ptr<LinkConnection>& connection, const PairedPeer& peer, LinkPath path) {
    connection->closesWhenSilent(LinkConnection::silenceLimit);
    // The three are set before anyone hears of one.
    connection_ = connection;
    connectedPeer_ = peer;
    path_ = path;
    emit connectionChanged();
    emit connectedPeerChanged();
    emit pathChanged();
    watchPath(connection);
    if (preview_) preview_->play(connection);
    if (onConnected_) onConnected_(connection, peer);
    // Started last, so a close is handled only after preview_ and onConnected_ have been given the
    // connection.
    watchClose(connection);
}

// Empties all three before the first signal, so a listener to one does not see a mix of old and
// new.
void PhoneLink::clearConnection() {
    connection_.reset();
    connectedPeer_.reset();
    path_.reset();
    emit connectionChanged();
    emit connectedPeerChanged();
    emit pathChanged();
}

// Reviews at intervals because the busy state can change without a new list from the browser. The
// connection is held weakly, so the pauses do not keep an ended one alive.
QCoro::Task<> PhoneLink::watchPath(std::weak_ptr<LinkConnection> connection) {
    QPointer<PhoneLink> self(this);
    const auto timeline = timeline_;
    const auto isCurrent = [&] {
        const auto current = connection.lock();
        return self && current && self->connection_ == current;
    };
    while (isCurrent()) {
        co_await timeline->sleep(pathReviewPause);
        if (!isCurrent()) co_return;
        self->reviewPath();
    }
}

QCoro::Task<> PhoneLink::watchClose(std::shared_ptr<LinkConnection> connection) {
    QPointer<PhoneLink> self(this);
    co_await connection->waitUntilClosed();
    // A newer connection may have taken this one's place, and the old one's close must not clear
    // its fields.
    if (!self || self->connection_ != connection) co_return;
    self->clearConnection();
    co_await self->connectIfNeeded();
}

void PhoneLink::reviewPath() {
    if (!connection_ || !path_ || !connectedPeer_) return;
    const auto device = std::find_if(nearby_.begin(), nearby_.end(),
                                     [&](const NearbyDevice& d) { return d.deviceID == connectedPeer_->id; });
    // A phone the browser no longer lists is not judged; its connection stays until it closes.
    if (device == nearby_.end()) return;
    // If the cable failed while wlan0 and enx1 were listed and only wlan0 is listed now, the
    // record goes, and a cable plugged in again gets a new try.
    if (failedCable_ && failedCable_->phone == connectedPeer_->id && failedCable_->interfaces != device->interfaces)
        failedCable_.reset();
    const bool cableFailed = failedCable_ && failedCable_->phone == connectedPeer_->id;
    // Without an isBusy_ callback the link counts as not busy.
    const bool busy = isBusy_ && isBusy_();
    if (pathVerdict(*path_, device->paths(*interfaces_), busy, cableFailed) == PathVerdict::close)
        connection_->cancel();
}

void PhoneLink::setNearby(std::vector<NearbyDevice> nearby) {
    if (nearby == nearby_) return;
    nearby_ = std::move(nearby);
    emit nearbyChanged();
}

void PhoneLink::setPairable(std::vector<NearbyDevice> pairable) {
    if (pairable == pairable_) return;
    pairable_ = std::move(pairable);
    emit pairableChanged();
}

// Changes only the list in memory; pair and forget call savePeers afterwards to keep it.
void PhoneLink::setPeers(PairedPeers peers) {
    if (peers == peers_) return;
    peers_ = std::move(peers);
    emit peersChanged();
}

void PhoneLink::setIsConnecting(bool connecting) {
    if (connecting == isConnecting_) return;
    isConnecting_ = connecting;
    emit isConnectingChanged();
}

void PhoneLink::setChannel(std::shared_ptr<PairingChannel> channel) {
    if (channel == channel_) return;
    channel_ = std::move(channel);
    emit channelChanged();
}

// An equal state gives no signal. pair sets Off first, so a second try with the same phone still
// announces Connecting.
void PhoneLink::setPairing(Pairing pairing) {
    if (pairing == pairing_) return;
    pairing_ = std::move(pairing);
    emit pairingChanged();
}

}  // namespace quillaro
