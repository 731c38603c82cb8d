#pragma once

#include <chrono>
#include <memory>

#include <QCoro/QCoroTask>

#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/FramedConnection.h"
#include "quillaro/link-transport/LinkConnectionError.h"
#include "quillaro/link-transport/LinkEndpoint.h"
#include "quillaro/link-transport/LinkParameters.h"
#include "quillaro/link-transport/LinkTimer.h"
#include "quillaro/link/Hello.h"
#include "quillaro/link/LinkFrame.h"
#include "quillaro/link/LinkMessage.h"

namespace quillaro {

class ServiceResolver;
namespace transport_detail {
class ConnectionTransport;
struct ConnectionCore;
}  // namespace transport_detail

struct LinkConnectionOptions {
    std::shared_ptr<LinkTimer> timer = LinkTimer::system();
    // Resolves a service endpoint; the system's DNS-SD daemon unless a test gives its own.
    std::shared_ptr<ServiceResolver> resolver;
};

// One connection of the phone link: TCP, or TLS with a pre-shared key over TCP, carrying link
// frames both ways. Received bytes are cut into frames and handed out by channel: control
// messages decoded on `messages()`, file frames on `frames()`, preview frames on `previews()`
// (the newest two only). The transport runs on the connection's own thread
// ("com.tovanely.link.connection"); every call may come from any thread, and the coroutines
// awaiting it continue on their own thread.
//
// A connection is made, started once, and receives until it closes: through cancel(), a
// transport failure, the start timeout, the peer ending its stream, a frame the decoder refuses,
// or the silence watchdog. Closing ends the three streams, which is how every consumer learns of
// it. A closed connection is never restarted. Dropping the object stops its thread and with it
// the transport.
class LinkConnection final : public FramedConnection {
public:
    using Options = LinkConnectionOptions;

    static constexpr std::chrono::seconds silenceLimit{8};
    // How long exchangeHello() waits for the peer's hello.
    static constexpr std::chrono::seconds helloLimit{10};

    // A connection to the endpoint; nothing is started.
    static std::shared_ptr<LinkConnection> to(LinkEndpoint endpoint, LinkParameters parameters, Options options = {});
    // Wraps a socket a listener accepted (it takes the descriptor); the handshake runs in start().
    static std::shared_ptr<LinkConnection> accepted(qintptr descriptor, LinkParameters parameters, Options options = {});

    ~LinkConnection() override;
    LinkConnection(const LinkConnection&) = delete;
    LinkConnection& operator=(const LinkConnection&) = delete;

    // The remote end; for an accepted connection the peer's address and port.
    const LinkEndpoint& endpoint() const { return endpoint_; }

    AsyncStream<LinkMessage> messages() const override;
    AsyncStream<LinkFrame> frames() const;
    AsyncStream<LinkFrame> previews() const;

    // Returns once the connection is ready (TCP connected, or the TLS handshake finished). Throws
    // the transport's LinkTransportError when it fails or is refused (at once: there is no waiting
    // for a better network), LinkConnectionError::closed when cancelled first, and
    // LinkConnectionError::timedOut when neither comes within `timeout`; on every failure the
    // connection closes. Call once.
    QCoro::Task<> start(std::chrono::nanoseconds timeout);

    // Frames the message on the control channel and sends it; an encoding failure is thrown
    // before anything is sent.
    QCoro::Task<> send(const LinkMessage& message);
    // Hands the frame's bytes to the transport in one piece, so concurrent sends never
    // interleave, and returns once the transport has written them. A send on a closed connection
    // throws LinkConnectionError::closed; a failed one the transport's error. A failed send does
    // not close the connection by itself.
    QCoro::Task<> send(LinkFrame frame) override;

    // Cancels the transport and closes the connection.
    void cancel();
    bool isClosed() const;
    // Returns once the connection has closed, at once when it already has.
    QCoro::Task<> waitUntilClosed() const;

    // Closes the connection once nothing has been received for longer than `limit`, checking
    // every third of it; the limit counts from this call. Sending does not count.
    void closesWhenSilent(std::chrono::nanoseconds limit);

    // Sends this side's hello and returns the peer's, discarding the messages before it. Throws
    // LinkConnectionError::closed when the messages end first, and cancels the connection and
    // throws LinkConnectionError::timedOut when no hello comes within helloLimit. Nobody else may
    // read messages() meanwhile.
    QCoro::Task<Hello> exchangeHello(Hello mine);

private:
    LinkConnection(LinkEndpoint endpoint, LinkParameters parameters, qintptr descriptor, Options options);

    LinkEndpoint endpoint_;
    std::shared_ptr<LinkTimer> timer_;
    std::shared_ptr<transport_detail::ConnectionCore> core_;
    class Thread;
    std::unique_ptr<Thread> thread_;
    transport_detail::ConnectionTransport* transport_ = nullptr;  // lives on the thread
};

// The hello this application sends: its link identifier and display name, the application's
// short version ("CFBundleShortVersionString" from the environment, else the built one) and
// protocol version 1.
Hello helloFromThisApp(const Uuid& deviceID, const std::string& name);
// The same with the version given; none gives "0".
Hello helloFromThisApp(const Uuid& deviceID, const std::string& name, const std::optional<std::string>& shortVersion);

}  // namespace quillaro
