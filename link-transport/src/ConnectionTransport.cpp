#include "ConnectionTransport.h"

#include <unistd.h>

#include <QSslSocket>

#include "SocketOptions.h"
#include "TlsConfiguration.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro::transport_detail {
namespace {

constexpr qint64 readSize = 65'536;
// A frame goes to the socket in slices of this size, and only while the socket holds less than
// `socketBacklogLimit` bytes: each TLS write then encrypts a slice whose bytes are still in the
// cache, instead of a whole chunk through buffers grown to its size.
constexpr std::size_t writeSlice = 65'536;
constexpr qint64 socketBacklogLimit = 262'144;
constexpr qint64 socketReadBufferSize = 262'144;

LinkTransportError errorOf(const QAbstractSocket& socket) {
    return LinkTransportError(static_cast<int>(socket.error()), socket.errorString().toStdString());
}

}  // namespace

ConnectionTransport::ConnectionTransport(std::shared_ptr<ConnectionCore> core, LinkEndpoint endpoint,
                                         LinkParameters parameters, qintptr descriptor,
                                         std::shared_ptr<LinkTimer> timer, std::shared_ptr<ServiceResolver> resolver)
    : core_(std::move(core)),
      endpoint_(std::move(endpoint)),
      parameters_(std::move(parameters)),
      descriptor_(descriptor),
      timer_(std::move(timer)),
      resolver_(std::move(resolver)) {}

ConnectionTransport::~ConnectionTransport() {
    ended_ = true;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    } else if (descriptor_ >= 0) {
        ::close(static_cast<int>(descriptor_));
    }
    if (once_) once_->fail(LinkConnectionError::closed());
    for (auto& frame : outgoing_) frame.done.fail(LinkConnectionError::closed());
    for (auto& write : writes_) write.done.fail(LinkConnectionError::closed());
}

void ConnectionTransport::start(AsyncResult<> once, std::chrono::nanoseconds timeout) {
    once_ = once;
    if (ended_ || core_->isClosed()) {
        once.fail(LinkConnectionError::closed());
        return;
    }
    QPointer<ConnectionTransport> self(this);
    timer_->schedule(this, timeout, [self, once] {
        // Only a start still pending times out; after readiness the check does nothing. Every
        // outcome of the start is settled on this thread, so the check cannot race one.
        if (self && !once.isSettled()) self->end(std::make_exception_ptr(LinkConnectionError::timedOut()));
    });

    if (descriptor_ >= 0) {
        adopt();
        return;
    }
    if (auto* place = std::get_if<LinkEndpoint::HostPort>(&endpoint_.place)) {
        connectTo(place->address, place->port);
        return;
    }
    const auto& service = std::get<LinkEndpoint::Service>(endpoint_.place);
    if (!resolver_) resolver_ = ServiceResolver::system();
    resolver_->resolve(service, parameters_.requiredInterface, [self](ServiceResolver::Outcome outcome) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome = std::move(outcome)] {
                if (!self || self->ended_) return;
                if (auto* resolved = std::get_if<ServiceResolver::Resolved>(&outcome)) {
                    self->connectTo(resolved->address, resolved->port);
                } else {
                    self->end(std::make_exception_ptr(LinkTransportError(-1, std::get<std::string>(outcome))));
                }
            },
            Qt::QueuedConnection);
    });
}

QTcpSocket* ConnectionTransport::makeSocket() {
    QTcpSocket* socket = nullptr;
    if (parameters_.tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(tlsConfiguration());
        const bool server = descriptor_ >= 0;  // an accepted socket answers as the server
        connect(ssl, &QSslSocket::preSharedKeyAuthenticationRequired, this,
                [this, server](QSslPreSharedKeyAuthenticator* authenticator) {
                    if (server) {
                        answerAsServer(*parameters_.tls, *authenticator);
                    } else {
                        answerAsClient(*parameters_.tls, *authenticator);
                    }
                });
        connect(ssl, &QSslSocket::encrypted, this, [this] { becameReady(); });
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
    }
    // Bounded, so that what arrives while this thread is away is decrypted a little at a time
    // into buffers that stay in the cache; the rest waits in the kernel, whose window stays open.
    socket->setReadBufferSize(socketReadBufferSize);
    connect(socket, &QAbstractSocket::readyRead, this, [this] { receive(); });
    connect(socket, &QAbstractSocket::bytesWritten, this, [this] { pump(); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        // Bytes that came with the end of the stream are delivered before the connection closes.
        receive();
        end(std::make_exception_ptr(errorOf(*socket)));
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        receive();
        end(std::make_exception_ptr(LinkTransportError(QAbstractSocket::RemoteHostClosedError, "The peer closed the connection.")));
    });
    socket_ = socket;
    return socket;
}

void ConnectionTransport::connectTo(const QHostAddress& address, std::uint16_t port) {
    auto* socket = makeSocket();
    if (parameters_.requiredInterface) {
        const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                      : QHostAddress::AnyIPv4;
        if (!socket->bind(any, 0) || !bindToDevice(socket->socketDescriptor(), *parameters_.requiredInterface)) {
            end(std::make_exception_ptr(LinkTransportError(
                -1, "The connection cannot use the interface " + *parameters_.requiredInterface + ".")));
            return;
        }
    }
    if (parameters_.tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QAbstractSocket::connected, this, [this] { applyOptions(); });
        ssl->connectToHostEncrypted(address.toString(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, [this] {
            applyOptions();
            becameReady();
        });
        socket->connectToHost(address, port);
    }
}

void ConnectionTransport::adopt() {
    auto* socket = makeSocket();
    const qintptr descriptor = descriptor_;
    descriptor_ = -1;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(static_cast<int>(descriptor));
        end(std::make_exception_ptr(errorOf(*socket)));
        return;
    }
    applyOptions();
    if (parameters_.tls) {
        static_cast<QSslSocket*>(socket)->startServerEncryption();
    } else {
        becameReady();
    }
}

void ConnectionTransport::applyOptions() {
    applyTcpOptions(*socket_, parameters_);
}

void ConnectionTransport::becameReady() {
    if (ended_ || ready_) return;
    ready_ = true;
    if (once_) once_->resolve();
    pump();
    receive();
}

void ConnectionTransport::write(std::array<std::uint8_t, LinkFrame::headerLength> header, Bytes payload,
                                AsyncResult<> done) {
    if (ended_ || core_->isClosed()) {
        done.fail(LinkConnectionError::closed());
        return;
    }
    outgoing_.push_back({header, std::move(payload), done});
    pump();
}

qint64 ConnectionTransport::socketBacklog() const {
    qint64 held = socket_->bytesToWrite();
    if (const auto* ssl = qobject_cast<const QSslSocket*>(socket_)) held += ssl->encryptedBytesToWrite();
    return held;
}

void ConnectionTransport::pump() {
    // A socket may report its writes from inside write(): that call's loop goes on by itself.
    if (!ready_ || ended_ || !socket_ || pumping_) return;
    pumping_ = true;
    while (!ended_ && !outgoing_.empty() && socketBacklog() < socketBacklogLimit) {
        Outgoing& frame = outgoing_.front();
        const std::size_t total = frame.header.size() + frame.payload.size();
        const char* from = nullptr;
        std::size_t size = 0;
        if (frame.handed < frame.header.size()) {
            from = reinterpret_cast<const char*>(frame.header.data()) + frame.handed;
            size = frame.header.size() - frame.handed;
        } else {
            const std::size_t at = frame.handed - frame.header.size();
            from = reinterpret_cast<const char*>(frame.payload.data()) + at;
            size = std::min(writeSlice, frame.payload.size() - at);
        }
        const bool taken = socket_->write(from, qint64(size)) == qint64(size);
        if (ended_) break;
        if (!taken) {
            frame.done.fail(errorOf(*socket_));
            outgoing_.pop_front();
            continue;
        }
        frame.handed += size;
        handed_ += qint64(size);
        if (frame.handed < total) continue;
        writes_.push_back({handed_, frame.done});
        outgoing_.pop_front();
    }
    pumping_ = false;
    if (!ended_) flushWritten();
}

void ConnectionTransport::flushWritten() {
    if (!socket_) return;
    // What the socket no longer holds has gone to the network.
    const qint64 out = handed_ - socket_->bytesToWrite();
    while (!writes_.empty() && writes_.front().end <= out) {
        writes_.front().done.resolve();
        writes_.pop_front();
    }
}

void ConnectionTransport::receive() {
    if (!socket_ || !ready_ || ended_) return;
    // One buffer for every read: the bytes only pass through it on their way into the frames.
    if (readBuffer_.empty()) readBuffer_.resize(readSize);
    // Read until a read comes back empty: that read is what asks a TLS socket with a bounded
    // buffer to decrypt what is still waiting, which otherwise would wait for the next arrival.
    while (!ended_) {
        const qint64 got = socket_->read(readBuffer_.data(), qint64(readBuffer_.size()));
        if (got <= 0) break;
        process(readBuffer_.data(), got);
    }
}

void ConnectionTransport::process(const char* data, qint64 size) {
    core_->heard(timer_->now());
    std::vector<LinkFrame> frames;
    try {
        frames = decoder_.feed({reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)});
    } catch (const FrameDecoder::Failure&) {
        end(nullptr);
        return;
    }
    for (auto& frame : frames) {
        switch (frame.channel) {
        case LinkChannel::control:
            try {
                core_->messages.yield(LinkCodec::decode(frame.payload));
            } catch (const JsonError&) {
                // A control payload that does not decode is dropped; the link stays open.
            }
            break;
        case LinkChannel::preview:
            core_->previews.yield(std::move(frame));
            break;
        case LinkChannel::files:
            core_->frames.yield(std::move(frame));
            break;
        }
    }
}

void ConnectionTransport::cancel() {
    end(std::make_exception_ptr(LinkConnectionError::closed()));
}

void ConnectionTransport::end(std::exception_ptr error) {
    if (ended_) return;
    ended_ = true;
    const auto failure = error ? error : std::make_exception_ptr(LinkConnectionError::closed());
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    // Closed before the start throws, so a caller that catches it finds the streams ended.
    core_->close();
    if (once_) once_->fail(failure);
    // Frames not yet wholly handed over fail as the handed ones do; before readiness, as closed.
    for (auto& frame : outgoing_) {
        if (ready_) {
            frame.done.fail(failure);
        } else {
            frame.done.fail(LinkConnectionError::closed());
        }
    }
    outgoing_.clear();
    for (auto& write : writes_) write.done.fail(failure);
    writes_.clear();
}

void ConnectionTransport::watchSilence(std::chrono::nanoseconds limit) {
    QPointer<ConnectionTransport> self(this);
    timer_->schedule(this, limit / 3, [self, limit] {
        if (self) self->checkSilence(limit);
    });
}

void ConnectionTransport::checkSilence(std::chrono::nanoseconds limit) {
    if (core_->isClosed()) return;
    if (limit < timer_->now() - core_->lastHeardAt()) {
        end(nullptr);
        return;
    }
    watchSilence(limit);
}

}  // namespace quillaro::transport_detail
