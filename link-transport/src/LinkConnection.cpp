/*
 * The caller's side of a link connection, whose socket work happens in a ConnectionTransport on a
 * thread of its own. Calls such as start() and send() post a closure to that thread and await a
 * result which the transport settles. Incoming traffic comes back through the streams in
 * ConnectionCore, which both sides share along with the closed state. exchangeHello() is built on
 * top of these: it sends a hello, then reads messages until the peer's arrives or a time limit
 * cancels the transport.
 */
#include "quillaro/link-transport/LinkConnection.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>

#include "ConnectionCore.h"
#include "ConnectionTransport.h"
#include "OwnThread.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro {

class LinkConnection::Thread : public transport_detail::OwnThread {
public:
    Thread() : OwnThread("com.tovanely.link.connection") {}
};

namespace {

// The peer of an accepted socket, for endpoint().
LinkEndpoint peerOf(qintptr descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If the peer cannot be asked, for instance because it is already gone, the endpoint is a null
    // address with port 0.
    if (getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return LinkEndpoint::hostPort(QHostAddress(), 0);
    }
    QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
    std::uint16_t port = 0;
    // Ports are stored in network byte order, and each address family keeps its own in a different
    // structure.
    if (address.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return LinkEndpoint::hostPort(host, port);
}

}  // namespace

std::shared_ptr<LinkConnection> LinkConnection::to(LinkEndpoint endpoint, LinkParameters parameters, Options options) {
    // The descriptor -1 makes the transport open a connection itself; 0 or above makes it adopt
    // the socket and act as the TLS server.
    return std::shared_ptr<LinkConnection>(
        new LinkConnection(std::move(endpoint), std::move(parameters), -1, std::move(options)));
}

std::shared_ptr<LinkConnection> LinkConnection::accepted(qintptr descriptor, LinkParameters parameters,
                                                         Options options) {
    return std::shared_ptr<LinkConnection>(
        new LinkConnection(peerOf(descriptor), std::move(parameters), descriptor, std::move(options)));
}

LinkConnection::LinkConnection(LinkEndpoint endpoint, LinkParameters parameters, qintptr descriptor, Options options)
    : endpoint_(std::move(endpoint)),
      timer_(options.timer ? options.timer : LinkTimer::system()),
      core_(std::make_shared<transport_detail::ConnectionCore>()),
      thread_(std::make_unique<Thread>()) {
    // Written without the lock, as no other thread has the core yet. Silence is thus counted from
    // construction and not from the clock's zero.
    core_->lastHeard = timer_->now();
    transport_ = new transport_detail::ConnectionTransport(core_, endpoint_, std::move(parameters), descriptor, timer_,
                                                 std::move(options.resolver));
    thread_->adopt(transport_);
}

LinkConnection::~LinkConnection() = default;

AsyncStream<LinkMessage> LinkConnection::messages() const { return core_->messages; }
AsyncStream<LinkFrame> LinkConnection::frames() const { return core_->frames; }
AsyncStream<LinkFrame> LinkConnection::previews() const { return core_->previews; }

QCoro::Task<> LinkConnection::start(std::chrono::nanoseconds timeout) {
    AsyncResult<> once;
    auto* transport = transport_;
    QMetaObject::invokeMethod(transport, [transport, once, timeout] { transport->start(once, timeout); },
                              Qt::QueuedConnection);
    // Throws when the transport fails, times out or is closed before it is ready.
    co_await once;
}

QCoro::Task<> LinkConnection::send(const LinkMessage& message) {
    LinkFrame frame = LinkCodec::frame(message);
    co_await send(std::move(frame));
}

QCoro::Task<> LinkConnection::send(LinkFrame frame) {
    AsyncResult<> done;
    auto* transport = transport_;
    // A frame too long to be framed throws here, before anything is sent.
    const auto header = frame.header();
    QMetaObject::invokeMethod(
        transport,
        [transport, header, payload = std::move(frame.payload), done]() mutable {
            transport->write(header, std::move(payload), done);
        },
        Qt::QueuedConnection);
    // Resumes once the socket no longer holds the frame's bytes, which does not mean that the peer
    // has read them.
    co_await done;
}

void LinkConnection::cancel() {
    auto* transport = transport_;
    QMetaObject::invokeMethod(transport, [transport] { transport->cancel(); }, Qt::QueuedConnection);
    // Closes the core at once instead of waiting for the posted call, so isClosed() is true on
    // return. The transport later aborts the socket and fails pending writes; its own close() of
    // the core is then a harmless repeat.
    core_->close();
}

bool LinkConnection::isClosed() const { return core_->isClosed(); }

QCoro::Task<> LinkConnection::waitUntilClosed() const {
    auto closed = core_->closedSignal;
    co_await closed;
}

void LinkConnection::closesWhenSilent(std::chrono::nanoseconds limit) {
    // Restarts the count, so that quiet time before this call is not held against the peer. The
    // transport checks every third of the limit: with 9 seconds and nothing heard, the check at 9
    // does not yet exceed it and the one at 12 closes.
    core_->heard(timer_->now());
    auto* transport = transport_;
    QMetaObject::invokeMethod(transport, [transport, limit] { transport->watchSilence(limit); }, Qt::QueuedConnection);
}

QCoro::Task<Hello> LinkConnection::exchangeHello(Hello mine) {
    const LinkMessage hello = LinkMessage::hello(std::move(mine));
    co_await send(hello);

    // 0 waiting, 1 the hello came, 2 the limit passed first: exactly one of the two wins.
    auto outcome = std::make_shared<std::atomic<int>>(0);
    auto* transport = transport_;
    // Scheduled only after the hello is sent, so the sending time does not count. If the limit
    // wins, cancelling ends the message stream, which releases the loop below.
    timer_->schedule(transport, helloLimit, [outcome, transport] {
        int waiting = 0;
        if (outcome->compare_exchange_strong(waiting, 2)) transport->cancel();
    });

    auto incoming = messages();
    // Other messages that arrive before the hello are taken from the stream and discarded.
    while (auto message = co_await incoming.next()) {
        if (const auto* hello = message->getIf<LinkKind::hello>()) {
            int waiting = 0;
            // The limit passed just before this hello was read; the connection is being cancelled,
            // so it counts as a timeout.
            if (!outcome->compare_exchange_strong(waiting, 1)) break;
            co_return *hello;
        }
    }
    // Tells the limit's own cancel apart from a connection that ended by itself.
    if (outcome->load() == 2) throw LinkConnectionError::timedOut();
    throw LinkConnectionError::closed();
}

Hello helloFromThisApp(const Uuid& deviceID, const std::string& name, const std::optional<std::string>& shortVersion) {
    // Without a version the hello carries "0".
    return Hello{deviceID, name, shortVersion.value_or("0"), LinkProtocol::version};
}

Hello helloFromThisApp(const Uuid& deviceID, const std::string& name) {
    // The environment variable takes precedence over the version built in.
    if (const char* version = std::getenv("CFBundleShortVersionString")) return helloFromThisApp(deviceID, name, version);
    return helloFromThisApp(deviceID, name, QUILLARO_VERSION);
}

}  // namespace quillaro
