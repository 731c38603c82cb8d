#pragma once

// A relay on 127.0.0.1 between the computer and the fake phone's pairing port: it cuts both
// directions into frames and passes each message on after `alter` has seen it, which may change
// it or hold it back until release(). Runs on the main thread's events.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "quillaro/link/FrameDecoder.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro::test {

class PairingRelay {
public:
    enum class From { computer, phone };
    // The message to pass on, or none to hold it back.
    using Alter = std::function<std::optional<LinkMessage>(From, LinkMessage)>;

    explicit PairingRelay(std::uint16_t phonePort, Alter alter = {}) : phonePort_(phonePort), alter_(std::move(alter)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }

    ~PairingRelay() {
        // The server deletes the sockets; their farewells must not reach the links.
        for (const auto& link : links_)
            for (QTcpSocket* socket : {link->computer.data(), link->phone.data()})
                if (socket) QObject::disconnect(socket, nullptr, nullptr, nullptr);
    }

    std::uint16_t port() const { return server_.serverPort(); }
    // The kinds passed on so far, by sender.
    const std::vector<std::pair<From, LinkKind>>& passed() const { return passed_; }
    bool passedOn(From from, LinkKind kind) const {
        for (const auto& [f, k] : passed_)
            if (f == from && k == kind) return true;
        return false;
    }
    std::size_t heldBack() const { return held_.size(); }
    // How many connections of the computer it has taken.
    std::size_t computersJoined() const { return links_.size(); }
    // How many of the computer's connections have hung up.
    int computersLeft() const { return computersLeft_; }

    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& h : held) pass(*h.link, h.from, h.message);
    }

private:
    // One connection of the computer and the relay's own to the phone.
    struct Link {
        QPointer<QTcpSocket> computer;
        QPointer<QTcpSocket> phone;
        FrameDecoder fromComputer{FrameDecoder::defaultMaximumPayload};
        FrameDecoder fromPhone{FrameDecoder::defaultMaximumPayload};
    };
    struct Held {
        Link* link;
        From from;
        LinkMessage message;
    };

    void accept() {
        auto& link = *links_.emplace_back(std::make_unique<Link>());
        link.computer = server_.nextPendingConnection();
        link.phone = new QTcpSocket(&server_);
        link.phone->connectToHost(QHostAddress::LocalHost, phonePort_);
        Link* l = &link;
        QObject::connect(link.computer, &QTcpSocket::readyRead, [this, l] { read(*l, From::computer); });
        QObject::connect(link.phone, &QTcpSocket::readyRead, [this, l] { read(*l, From::phone); });
        QObject::connect(link.computer, &QTcpSocket::disconnected, [this, l] {
            ++computersLeft_;
            if (l->phone) l->phone->disconnectFromHost();
        });
        QObject::connect(link.phone, &QTcpSocket::disconnected, [l] {
            if (l->computer) l->computer->disconnectFromHost();
        });
    }

    void read(Link& link, From from) {
        QTcpSocket* socket = from == From::computer ? link.computer : link.phone;
        if (!socket) return;
        const QByteArray bytes = socket->readAll();
        auto& decoder = from == From::computer ? link.fromComputer : link.fromPhone;
        for (const LinkFrame& frame : decoder.feed({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                    static_cast<std::size_t>(bytes.size())})) {
            LinkMessage message = LinkCodec::decode(frame.payload);
            std::optional<LinkMessage> onward = alter_ ? alter_(from, message) : std::optional(message);
            if (!onward) {
                held_.push_back({&link, from, std::move(message)});
                continue;
            }
            pass(link, from, *onward);
        }
    }

    void pass(Link& link, From from, const LinkMessage& message) {
        QTcpSocket* to = from == From::computer ? link.phone : link.computer;
        if (!to) return;
        const Bytes bytes = LinkCodec::frame(message).encoded();
        to->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        passed_.emplace_back(from, message.which());
    }

    std::uint16_t phonePort_;
    Alter alter_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<Held> held_;
    std::vector<std::pair<From, LinkKind>> passed_;
    int computersLeft_ = 0;
};

// A copy of the bytes with the first one's bits flipped.
inline Bytes flippedFirst(Bytes bytes) {
    if (!bytes.empty()) bytes[0] ^= 0xFF;
    return bytes;
}

}  // namespace quillaro::test
