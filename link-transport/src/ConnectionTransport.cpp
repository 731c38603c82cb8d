#include "ConnectionTransport.h"

#include <unistd.h>

#include <QSslSocket>

#include "SocketOptions.h"
#include "TlsConfiguration.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro::transport_detail {
namespace {

constexpr qint64 readSize = 65'536;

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
    for (auto& held : beforeReady_) held.done.fail(LinkConnectionError::closed());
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
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this] { flushWritten(); });
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
    }
    socket->setReadBufferSize(0);
    connect(socket, &QAbstractSocket::readyRead, this, [this] { receive(); });
    connect(socket, &QAbstractSocket::bytesWritten, this, [this] { flushWritten(); });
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
    for (auto& held : beforeReady_) write(held.header, std::move(held.payload), held.done);
    beforeReady_.clear();
    receive();
}

void ConnectionTransport::write(std::array<std::uint8_t, LinkFrame::headerLength> header, Bytes payload,
                                AsyncResult<> done) {
    if (ended_ || core_->isClosed()) {
        done.fail(LinkConnectionError::closed());
        return;
    }
    if (!ready_) {
        beforeReady_.push_back({header, std::move(payload), done});
        return;
    }
    const auto headerSize = static_cast<qint64>(header.size());
    const auto payloadSize = static_cast<qint64>(payload.size());
    if (socket_->write(reinterpret_cast<const char*>(header.data()), headerSize) != headerSize ||
        (payloadSize > 0 && socket_->write(reinterpret_cast<const char*>(payload.data()), payloadSize) != payloadSize)) {
        done.fail(errorOf(*socket_));
        return;
    }
    handed_ += headerSize + payloadSize;
    writes_.push_back({handed_, done});
    flushWritten();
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
    while (!ended_ && socket_->bytesAvailable() > 0) {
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
    for (auto& held : beforeReady_) held.done.fail(LinkConnectionError::closed());
    beforeReady_.clear();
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
