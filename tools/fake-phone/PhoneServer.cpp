#include "PhoneServer.h"

#include <iostream>

#include "quillaro/link-transport/PairingChannel.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/link/PairingMath.h"

namespace quillaro::fakephone {
namespace {

constexpr std::chrono::seconds startLimit{10};

LinkListener::Options listenOn(const std::string& address) {
    LinkListener::Options options;
    options.address = QHostAddress(QString::fromStdString(address));
    return options;
}

}  // namespace

PhoneServer::PhoneServer(const ProgramOptions& options, FakePhone& phone, std::function<void(const std::string&)> say)
    : options_(options), phone_(phone), say_(std::move(say)) {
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
    stop();
}

QCoro::Task<> PhoneServer::start() {
    std::optional<LinkAdvertisement> service;
    if (options_.advertise) service = LinkAdvertisement::link(LinkService::pairing, options_.name, deviceID_);
    pairing_ = std::make_shared<LinkListener>(LinkParameters::pairing(), service, listenOn(options_.listen));
    const auto port = co_await pairing_->start();
    say_("pairing " + std::to_string(port));
    acceptPairing(pairing_);
    co_await listenPaired();
}

QCoro::Task<> PhoneServer::listenPaired() {
    if (paired_) paired_->cancel();  // connections already handed out live on
    std::optional<LinkAdvertisement> service;
    if (options_.advertise) service = LinkAdvertisement::link(LinkService::paired, options_.name, deviceID_);
    auto listener = std::make_shared<LinkListener>(LinkParameters::server(peers_), service, listenOn(options_.listen));
    paired_ = listener;
    const auto port = co_await listener->start();
    say_("paired " + std::to_string(port));
    acceptPaired(listener);
}

QCoro::Task<> PhoneServer::acceptPairing(std::shared_ptr<LinkListener> listener) {
    while (auto connection = co_await listener->connections().next()) pair(*connection);
}

QCoro::Task<> PhoneServer::acceptPaired(std::shared_ptr<LinkListener> listener) {
    while (auto connection = co_await listener->connections().next()) serve(*connection);
}

QCoro::Task<> PhoneServer::pair(std::shared_ptr<LinkConnection> connection) {
    const auto alive = alive_;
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
        if (const auto* confirming = std::get_if<PairingSession::Confirming>(&*state); confirming && !answered) {
            answered = true;
            say_("code " + confirming->code);
            channel->decide(options_.accepts);
        } else if (const auto* paired = std::get_if<PairingSession::Paired>(&*state)) {
            remember(paired->peer);
            try {
                co_await listenPaired();
            } catch (const Error& e) {
                std::cerr << "quillaro-fake-phone: " << e.what() << std::endl;
            }
            if (!*alive) co_return;
        }
    }
    connection->cancel();
}

void PhoneServer::track(const std::shared_ptr<LinkConnection>& connection) {
    std::erase_if(open_, [](const auto& weak) { return weak.expired(); });
    open_.push_back(connection);
}

void PhoneServer::remember(const PairedPeer& peer) {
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
    co_await send(connection, phone_.reports());
    while (auto message = co_await connection->messages().next()) {
        if (!*alive) co_return;
        if (silent_) continue;
        co_await send(connection, phone_.receive(*message));
    }
    if (*alive && link_ == connection) link_.reset();
}

QCoro::Task<> PhoneServer::send(std::shared_ptr<LinkConnection> connection, std::vector<LinkMessage> messages) {
    for (const auto& message : messages) {
        if (silent_) co_return;
        LinkFrame frame = LinkCodec::frame(message);
        if (bytesBeforeDrop_) {
            const auto size = static_cast<std::int64_t>(frame.encoded().size());
            if (size > *bytesBeforeDrop_) {
                bytesBeforeDrop_.reset();
                connection->cancel();
                co_return;
            }
            *bytesBeforeDrop_ -= size;
        }
        try {
            co_await connection->send(std::move(frame));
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
                silent_ = true;
            } else if constexpr (std::is_same_v<C, InputCommand::DropAfter>) {
                bytesBeforeDrop_ = c.bytes;
            } else if constexpr (std::is_same_v<C, InputCommand::CloseCamera>) {
                auto messages = phone_.closeCamera();
                if (link_) send(link_, std::move(messages));
            } else if constexpr (std::is_same_v<C, InputCommand::Record>) {
                auto messages = phone_.recordOnPhone();
                if (link_) send(link_, std::move(messages));
            }
        },
        command.value);
}

void PhoneServer::hangUp() {
    for (const auto& weak : open_)
        if (const auto connection = weak.lock()) connection->cancel();
    open_.clear();
    link_.reset();
}

void PhoneServer::stop() {
    if (pairing_) pairing_->cancel();
    if (paired_) paired_->cancel();
    hangUp();
}

}  // namespace quillaro::fakephone
