/*
 * Serves the fake phone over two listeners, one for pairing and one for computers already paired.
 * A successful pairing stores the peer and replaces the paired listener, whose accepted
 * connections then run in serve, where messages go to the phone and its answers return through the
 * metered connection. Only the newest computer is current: link_, meter_, sender_ and the
 * preview's target change together. Coroutines outlive the calls that start them, so they hold
 * their own copy of alive_ and check it after a wait before touching the server.
 */
#include "PhoneServer.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "quillaro/link-transport/PairingChannel.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/link/PairingMath.h"
#include "quillaro/link/TransferPlan.h"

namespace quillaro::fakephone {
namespace {

constexpr std::chrono::seconds startLimit{10};

// What the phone heard, for a test to follow.
std::string heard(const LinkMessage& message) {
    std::string line = "heard " + std::string(message.kind());
    if (const auto* ping = message.getIf<LinkKind::ping>()) {
        char stamp[32];
        // Seventeen significant digits let a test read back exactly the same double.
        std::snprintf(stamp, sizeof stamp, " %.17g", ping->sentAt);
        line += stamp;
    } else if (const auto* request = message.getIf<LinkKind::requestChunks>()) {
        // Indices 3 and 7 come out as " 3,7"; an empty request adds nothing to the line.
        for (std::size_t i = 0; i < request->indices.size(); ++i)
            line += (i == 0 ? " " : ",") + std::to_string(request->indices[i]);
    }
    return line;
}

// The request with every other chunk of the take's file ahead of the ones asked for.
ChunkRequest withUnaskedFirst(const ChunkRequest& request, const FakePhone& phone) {
    const auto file = phone.existingFileOf(request.take);
    // With no file or an unusable chunk size there is no plan to make, so the request goes on
    // unchanged.
    if (!file || request.chunkSize < 1) return request;
    const TransferPlan plan(request.take, std::int64_t(std::filesystem::file_size(*file)), request.chunkSize);
    ChunkRequest flood{request.take, request.chunkSize, {}};
    // For a take of five chunks and a request for 1 and 3, the result is 0, 2, 4, 1, 3: the sender
    // works through the unasked pieces before it reaches the wanted ones.
    for (std::int64_t index = 0; index < plan.chunkCount(); ++index)
        if (std::find(request.indices.begin(), request.indices.end(), index) == request.indices.end())
            flood.indices.push_back(index);
    flood.indices.insert(flood.indices.end(), request.indices.begin(), request.indices.end());
    return flood;
}

LinkListener::Options listenOn(const std::string& address) {
    LinkListener::Options options;
    options.address = QHostAddress(QString::fromStdString(address));
    return options;
}

}  // namespace

PhoneServer::PhoneServer(const ProgramOptions& options, FakePhone& phone, std::function<void(const std::string&)> say)
    : options_(options), phone_(phone), say_(std::move(say)) {
    if (options_.sendsPreview) preview_ = std::make_unique<PreviewFeed>(options_.filmsQuarters);
    phone_.serveChunksWith([this](const ChunkRequest& request) {
        // With no computer connected the request is dropped and a pending flood stays armed,
        // because the flag is only taken once there is a sender.
        if (sender_) sender_->serve(gate_->takeUnasked() ? withUnaskedFirst(request, phone_) : request);
    });
    // A keyring prefix keeps the device id and the peers between runs. Without one the phone gets
    // a fresh id each time and remembers peers only while it runs.
    if (options_.keyringPrefix) {
        store_.emplace(*options_.keyringPrefix);
        deviceID_ = store_->deviceID();
        peers_ = store_->peers();
    } else {
        deviceID_ = Uuid::random();
    }
}

PhoneServer::~PhoneServer() {
    *alive_ = false;
    // The flag has to be cleared first, so that a coroutine woken by these cancellations finds the
    // server gone and leaves its members alone.
    stop();
}

QCoro::Task<> PhoneServer::start() {
    std::optional<LinkAdvertisement> service;
    if (options_.advertise) service = LinkAdvertisement::link(LinkService::pairing, options_.name, deviceID_);
    pairing_ = std::make_shared<LinkListener>(LinkParameters::pairing(), service, listenOn(options_.listen));
    const auto port = co_await pairing_->start();
    say_("pairing " + std::to_string(port));
    // Not awaited, because the loop lasts as long as the listener does; waiting here would keep
    // the paired listener from starting.
    acceptPairing(pairing_);
    co_await listenPaired();
}

QCoro::Task<> PhoneServer::listenPaired() {
    if (paired_) paired_->cancel();  // connections already handed out live on
    std::optional<LinkAdvertisement> service;
    // As a phone does, it offers its camera to paired computers only once it has one.
    if (options_.advertise && !peers_.all.empty())
        service = LinkAdvertisement::link(LinkService::paired, options_.name, deviceID_);
    // The listener is built from the peers known now, so a newly paired computer needs a new
    // listener. It is stored before the wait so that stop() can cancel it while it starts, and the
    // local pointer stays valid if paired_ is replaced meanwhile.
    auto listener = std::make_shared<LinkListener>(LinkParameters::server(peers_), service, listenOn(options_.listen));
    paired_ = listener;
    const auto port = co_await listener->start();
    say_("paired " + std::to_string(port));
    acceptPaired(listener);
}

// Each pairing runs on its own, so a slow or stalled computer does not hold up the next.
QCoro::Task<> PhoneServer::acceptPairing(std::shared_ptr<LinkListener> listener) {
    while (auto connection = co_await listener->connections().next()) pair(*connection);
}

QCoro::Task<> PhoneServer::acceptPaired(std::shared_ptr<LinkListener> listener) {
    while (auto connection = co_await listener->connections().next()) serve(*connection);
}

QCoro::Task<> PhoneServer::pair(std::shared_ptr<LinkConnection> connection) {
    const auto alive = alive_;
    // Tracked before the handshake, so hangUp also reaches a connection that is still starting or
    // pairing.
    track(connection);
    try {
        co_await connection->start(startLimit);
    } catch (const Error&) {
        co_return;
    }
    if (!*alive) co_return;
    PairingSession session(PairingRole::responder, {deviceID_, options_.name}, P256PrivateKey::generate(),
                           PairingMath::nonce());
    auto channel = PairingChannel::make(std::move(session), connection);
    channel->start();
    bool answered = false;
    while (auto state = co_await channel->states().next()) {
        if (!*alive) co_return;
        // The confirming state is answered once only, even if it is seen again.
        if (const auto* confirming = std::get_if<PairingSession::Confirming>(&*state); confirming && !answered) {
            answered = true;
            say_("code " + confirming->code);
            channel->decide(options_.accepts);
        } else if (const auto* paired = std::get_if<PairingSession::Paired>(&*state)) {
            // The peer must be in peers_ before listenPaired builds its listener from them. If
            // that listener fails to start, the error is printed and the pairing itself stands.
            remember(paired->peer);
            try {
                co_await listenPaired();
            } catch (const Error& e) {
                std::cerr << "quillaro-fake-phone: " << e.what() << std::endl;
            }
            if (!*alive) co_return;
        } else if (const auto* failed = std::get_if<PairingSession::Failed>(&*state)) {
            // A phone hangs up on a pairing gone wrong; its own refusal must still reach the computer.
            if (failed->failure.kind() != PairingFailure::Kind::declined) {
                say_("pairing failed");
                break;
            }
        }
    }
    connection->cancel();
}

void PhoneServer::track(const std::shared_ptr<LinkConnection>& connection) {
    // The list holds weak pointers so that it keeps no connection alive; dropping the expired ones
    // here stops it growing with each new connection.
    std::erase_if(open_, [](const auto& weak) { return weak.expired(); });
    open_.push_back(connection);
}

void PhoneServer::remember(const PairedPeer& peer) {
    // Memory is updated before the keyring, so a failed save still leaves the computer known for
    // this run.
    peers_ = peers_.adding(peer);
    if (!store_) return;
    try {
        store_->save(peers_);
    } catch (const Error& e) {
        std::cerr << e.what() << '\n';
    }
}

QCoro::Task<> PhoneServer::serve(std::shared_ptr<LinkConnection> connection) {
    const auto alive = alive_;
    track(connection);
    try {
        co_await connection->start(startLimit);
        co_await connection->exchangeHello(helloFromThisApp(deviceID_, options_.name));
    } catch (const Error&) {
        connection->cancel();
        co_return;
    }
    if (!*alive) co_return;
    // One computer at a time, as a phone camera serves one.
    if (link_ && link_ != connection) link_->cancel();
    link_ = connection;
    // The gate belongs to the server, not to the connection, so silence or an unspent byte budget
    // carries over to the next computer.
    auto meter = std::make_shared<MeteredConnection>(connection, gate_);
    meter_ = meter;
    sender_ = std::make_unique<TakeSender>(meter, [&phone = phone_](const Uuid& take) {
        return phone.existingFileOf(take);
    });
    co_await send(meter, phone_.reports());
    // While the reports were going out, another computer may have taken over or hangUp may have
    // run. The preview goes only to the connection that is still current.
    if (preview_ && *alive && meter_ == meter) preview_->sendTo(meter);
    while (auto message = co_await connection->messages().next()) {
        if (!*alive) co_return;
        say_(heard(*message));
        // A silent phone still logs what it hears but does not act on it, so its camera and index
        // stay as they were.
        if (gate_->isSilent()) continue;
        co_await send(meter, phone_.receive(*message));
        if (!*alive) co_return;
    }
    // A connection that was replaced or hung up must not clear the state that now belongs to its
    // successor.
    if (*alive && link_ == connection) {
        link_.reset();
        meter_.reset();
        sender_.reset();
        if (preview_) preview_->sendTo(nullptr);
    }
}

// Both arguments are taken by value because command() does not await this, and the coroutine has
// to own them while it is suspended. The first failed send drops the remaining messages.
QCoro::Task<> PhoneServer::send(std::shared_ptr<FramedConnection> connection, std::vector<LinkMessage> messages) {
    for (const auto& message : messages) {
        try {
            co_await connection->send(LinkCodec::frame(message));
        } catch (const Error&) {
            co_return;
        }
    }
}

void PhoneServer::command(const InputCommand& command) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, InputCommand::Close>) {
                hangUp();
            } else if constexpr (std::is_same_v<C, InputCommand::GoSilent>) {
                gate_->goSilent();
                say_("gone silent");
            } else if constexpr (std::is_same_v<C, InputCommand::DropAfter>) {
                gate_->dropAfter(c.bytes);
                say_("dropping " + std::to_string(c.bytes));
            } else if constexpr (std::is_same_v<C, InputCommand::CloseCamera>) {
                // The camera closes even with no computer connected; the messages are then simply
                // not sent.
                auto messages = phone_.closeCamera();
                if (meter_) send(meter_, std::move(messages));
            } else if constexpr (std::is_same_v<C, InputCommand::WrongDigest>) {
                phone_.offerWrongDigest();
                say_("wrong digest next");
            } else if constexpr (std::is_same_v<C, InputCommand::HoldFiles>) {
                gate_->holdFiles(true);
                say_("holding files");
            } else if constexpr (std::is_same_v<C, InputCommand::SendFiles>) {
                gate_->holdFiles(false);
                say_("sending files");
            } else if constexpr (std::is_same_v<C, InputCommand::ShortPiece>) {
                gate_->shortenPieceAt(c.offset);
                say_("short piece " + std::to_string(c.offset));
            } else if constexpr (std::is_same_v<C, InputCommand::Unasked>) {
                gate_->sendUnasked();
                say_("unasked next");
            } else if constexpr (std::is_same_v<C, InputCommand::Rotate>) {
                if (preview_) preview_->setRotation(c.degrees);
                say_("rotated " + std::to_string(c.degrees));
            } else if constexpr (std::is_same_v<C, InputCommand::Record>) {
                auto messages = phone_.recordOnPhone();
                // An open camera with no take running gives a list ending in the offer. Otherwise
                // the list is empty and nothing is said.
                if (const auto* offer = messages.empty() ? nullptr : messages.back().getIf<LinkKind::fileOffer>())
                    say_("recorded " + offer->take.text());
                if (meter_) send(meter_, std::move(messages));
            }
        },
        command.value);
}

void PhoneServer::hangUp() {
    for (const auto& weak : open_)
        if (const auto connection = weak.lock()) connection->cancel();
    open_.clear();
    // Clearing link_ makes each serve loop skip its own cleanup when it ends. The listeners are
    // left running, so a computer can connect again.
    link_.reset();
    meter_.reset();
    sender_.reset();
    if (preview_) preview_->sendTo(nullptr);
}

void PhoneServer::stop() {
    // The listeners go first, so that no new connection is taken on while the open ones are being
    // closed.
    if (pairing_) pairing_->cancel();
    if (paired_) paired_->cancel();
    hangUp();
}

}  // namespace quillaro::fakephone
