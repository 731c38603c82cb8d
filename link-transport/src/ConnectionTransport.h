#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include "ConnectionCore.h"
#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link-transport/LinkConnectionError.h"
#include "quillaro/link-transport/LinkEndpoint.h"
#include "quillaro/link-transport/LinkParameters.h"
#include "quillaro/link-transport/LinkTimer.h"
#include "quillaro/link-transport/ServiceResolver.h"
#include "quillaro/link/FrameDecoder.h"

namespace quillaro::transport_detail {

// The socket side of one link connection. It lives on the connection's thread and every member
// runs there: the connection posts its calls to it.
class ConnectionTransport final : public QObject {
public:
    ConnectionTransport(std::shared_ptr<ConnectionCore> core, LinkEndpoint endpoint, LinkParameters parameters,
                        qintptr descriptor, std::shared_ptr<LinkTimer> timer,
                        std::shared_ptr<ServiceResolver> resolver);
    ~ConnectionTransport() override;

    void start(AsyncResult<> once, std::chrono::nanoseconds timeout);
    // Queues the frame's header and payload, which go to the socket in order, never apart from
    // each other, without being joined into one copy first.
    void write(std::array<std::uint8_t, LinkFrame::headerLength> header, Bytes payload, AsyncResult<> done);
    // Cancels the transport and closes the connection.
    void cancel();
    void watchSilence(std::chrono::nanoseconds limit);

private:
    void connectTo(const QHostAddress& address, std::uint16_t port);
    void adopt();
    QTcpSocket* makeSocket();
    void applyOptions();
    void becameReady();
    // The transport failed or ended: a pending start throws `error`, everything closes.
    void end(std::exception_ptr error);
    void receive();
    void process(const char* data, qint64 size);
    void flushWritten();
    void checkSilence(std::chrono::nanoseconds limit);

    std::shared_ptr<ConnectionCore> core_;
    LinkEndpoint endpoint_;
    LinkParameters parameters_;
    qintptr descriptor_;
    std::shared_ptr<LinkTimer> timer_;
    std::shared_ptr<ServiceResolver> resolver_;

    QTcpSocket* socket_ = nullptr;
    std::optional<AsyncResult<>> once_;
    bool ready_ = false;
    bool ended_ = false;
    FrameDecoder decoder_{FrameDecoder::defaultMaximumPayload};
    std::vector<char> readBuffer_;

    // A frame waiting to be handed to the socket, slice by slice.
    struct Outgoing {
        std::array<std::uint8_t, LinkFrame::headerLength> header;
        Bytes payload;
        AsyncResult<> done;
        std::size_t handed = 0;  // of header and payload together
    };
    // A frame wholly handed to the socket, done once the socket no longer holds it.
    struct PendingWrite {
        qint64 end;  // the count of bytes handed to the socket once this one is out
        AsyncResult<> done;
    };
    // Hands frames to the socket while what it holds, plain and encrypted, stays small.
    void pump();
    qint64 socketBacklog() const;

    std::deque<Outgoing> outgoing_;
    std::deque<PendingWrite> writes_;
    qint64 handed_ = 0;
    bool pumping_ = false;
};

}  // namespace quillaro::transport_detail
