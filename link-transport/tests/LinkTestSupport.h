#pragma once

// Running link coroutines in tests: a Qt application for the main thread's event loop, waits
// that end on a condition (with a generous bound that only a broken build reaches), and a raw
// loopback peer that writes crafted bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>

#include "RunTask.h"
#include "quillaro/link-transport/AsyncStream.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/platform/Bytes.h"

namespace quillaro::test {

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "link_transport_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Threads with event loops need the application first, so it is made before any test.
struct ApplicationEnvironment : ::testing::Environment {
    void SetUp() override { application(); }
};
inline ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Runs the task to its end on the main thread's events, handing on what it throws.
template <class T>
T run(QCoro::Task<T> task) {
    application();
    return runTask(std::move(task));
}
inline void run(QCoro::Task<> task) {
    application();
    runTask(std::move(task));
}

// Processes the main thread's events until the condition holds; false if it never does.
// The bound is for a loaded machine: a condition that holds returns at once whatever it is.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    application();
    QDeadlineTimer deadline(bound);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The next element of a stream, or nothing when it ended.
template <class T>
std::optional<T> next(AsyncStream<T> stream) {
    return run([](AsyncStream<T> s) -> QCoro::Task<std::optional<T>> { co_return co_await s.next(); }(stream));
}

// Everything left in a stream up to its end.
template <class T>
std::vector<T> drain(AsyncStream<T> stream) {
    std::vector<T> all;
    while (auto item = next(stream)) all.push_back(std::move(*item));
    return all;
}

// A listener's options for 127.0.0.1, with the advertiser a test gives (the system's otherwise).
inline LinkListener::Options onLoopback(std::shared_ptr<ServiceAdvertiser> advertiser = nullptr) {
    LinkListener::Options options;
    options.address = QHostAddress::LocalHost;
    options.advertiser = std::move(advertiser);
    return options;
}

// Starts a client and the next connection a listener handed out together (a TLS handshake needs
// both ends going), checks that a message gets across, and gives the listener's end.
inline std::shared_ptr<LinkConnection> connectBoth(LinkConnection& client,
                                                   AsyncStream<std::shared_ptr<LinkConnection>> accepted) {
    using namespace std::chrono_literals;
    auto starting = client.start(10s);
    auto server = next(accepted);
    EXPECT_TRUE(server);
    if (!server) return nullptr;
    auto serving = (*server)->start(10s);
    run(std::move(starting));
    run(std::move(serving));
    run(client.send(LinkMessage::ping(Ping{5})));
    EXPECT_EQ(next((*server)->messages()), LinkMessage::ping(Ping{5}));
    return *server;
}

// A blocking TCP peer on 127.0.0.1: listens, accepts one connection, writes and reads raw bytes.
class RawPeer {
public:
    RawPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RawPeer() {
        closeConnection();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    void accept() { socket_ = ::accept(listener_, nullptr, nullptr); }
    int socket() const { return socket_; }

    void write(const Bytes& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    Bytes read(std::size_t count) {
        Bytes bytes(count);
        std::size_t got = 0;
        while (got < count) {
            const auto n = ::recv(socket_, bytes.data() + got, count - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    void closeConnection() {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    }

private:
    int listener_ = -1;
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

// The bytes of a frame by hand: channel, 32-bit big-endian length, payload.
inline Bytes rawFrame(std::uint8_t channel, std::uint32_t announced, const Bytes& payload) {
    Bytes bytes{channel, static_cast<std::uint8_t>(announced >> 24), static_cast<std::uint8_t>(announced >> 16),
                static_cast<std::uint8_t>(announced >> 8), static_cast<std::uint8_t>(announced)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}
inline Bytes rawFrame(std::uint8_t channel, const std::string& payload) {
    return rawFrame(channel, static_cast<std::uint32_t>(payload.size()), Bytes(payload.begin(), payload.end()));
}

// An integer socket option, -1 when it cannot be read.
inline int socketOption(int fd, int level, int name) {
    int value = -1;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, level, name, &value, &length) != 0) return -1;
    return value;
}

// The descriptor of this process's TCP socket whose peer is 127.0.0.1:port, or -1.
inline int socketWithPeerPort(std::uint16_t port) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET &&
            ntohs(address.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

}  // namespace quillaro::test
