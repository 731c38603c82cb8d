#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QHostAddress>

#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkParameters.h"
#include "quillaro/link-transport/ServiceAdvertiser.h"

namespace quillaro {

namespace transport_detail {
class ListenerWorker;
class OwnThread;
}  // namespace transport_detail

struct LinkListenerOptions {
    // The address to listen on; tests use 127.0.0.1.
    QHostAddress address = QHostAddress::Any;
    std::shared_ptr<LinkTimer> timer = LinkTimer::system();
    // Publishes the service; the system's DNS-SD daemon unless a test gives its own.
    std::shared_ptr<ServiceAdvertiser> advertiser;
};

// The phone side's end of the link: accepts TCP connections on its own thread
// ("com.tovanely.link.listener"), advertises itself when given a service, and hands every
// incoming connection out on `connections()`, not yet started: the consumer runs each one's
// handshake with start(timeout), so a peer offering an unknown identity fails only that
// connection. Connections handed out live on after the listener ends.
//
//     LinkListener listener(LinkParameters::server(peers), LinkAdvertisement::link(LinkService::paired, name, id));
//     auto port = co_await listener.start();
//     while (auto connection = co_await listener.connections().next()) {
//         co_await (*connection)->start(std::chrono::seconds(10));
//         ...
//     }
class LinkListener {
public:
    using Options = LinkListenerOptions;

    LinkListener(LinkParameters parameters, std::optional<LinkAdvertisement> service, Options options = {});
    ~LinkListener();
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;

    // Listens on a free port and returns it once listening. Throws LinkTransportError when the
    // address cannot be bound, LinkConnectionError::closed when cancelled first. Call once.
    QCoro::Task<std::uint16_t> start();
    // Stops listening and advertising and finishes `connections()`.
    void cancel();
    AsyncStream<std::shared_ptr<LinkConnection>> connections() const { return connections_; }

private:
    AsyncStream<std::shared_ptr<LinkConnection>> connections_ =
        AsyncStream<std::shared_ptr<LinkConnection>>::unbounded();
    AsyncResult<std::uint16_t> started_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<transport_detail::OwnThread> thread_;
    transport_detail::ListenerWorker* worker_ = nullptr;
};

}  // namespace quillaro
