// Copying a 2 GiB take from the phone over loopback TLS: the take sender on its own thread serving
// the take fetcher to the finished ".mov", digest included, whole and resumed after a drop
// halfway, each failing when the copy's SHA-256 (taken untimed) differs from the source's;
// against two QSslSockets on two threads copying the same bytes from memory with the link's TLS
// parameters, nothing hashed or written; and the link alone carrying the bytes in 1 MiB frames.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QSemaphore>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/link-transport/TakeFetchError.h"
#include "quillaro/link-transport/TakeFetcher.h"
#include "quillaro/link-transport/TakeSender.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/StreamingSHA256.h"
#include "RunTask.h"

namespace {

using namespace quillaro;
using namespace std::chrono_literals;

// Moves the same amount of data between two ends inside one process by three routes and reports
// the throughput of each. fetchTake runs a TakeSender and a TakeFetcher over a Link pair and
// checks the result against SourceTake, linkFrames uses the pair without them, and plainTlsCopy
// works with bare sockets on threads of its own. Each benchmark calls application() first, because
// the sockets and tasks need Qt's event loop. The loops count in whole blocks of chunkSize, so
// takeBytes must stay a multiple of it.
constexpr std::int64_t chunkSize = 1 << 20;

// 2 GiB, or QUILLARO_BENCH_TAKE_MIB mebibytes for a quicker look.
const std::int64_t takeBytes = [] {
    const char* mib = std::getenv("QUILLARO_BENCH_TAKE_MIB");
    const std::int64_t chosen = mib ? std::atoll(mib) : 0;
    // atoll gives 0 for text that is not a number, so a missing, unreadable or negative setting
    // falls back to 2048. A setting of 64 gives 67,108,864 bytes.
    return (chosen > 0 ? chosen : 2048) * chunkSize;
}();

QCoreApplication& application() {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char name[] = "bench-TakeTransferBench";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

template <class T>
T run(QCoro::Task<T> task) {
    // Lets the plain benchmark functions call coroutines: it returns only when the task has its
    // result, and an exception from the task reaches the caller, which fetchTake relies on.
    return test::runTask(std::move(task));
}

// The files of a run, 4 GiB at most, removed at exit.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        const char* root = std::getenv("TMPDIR");
        // The random part keeps runs going on at the same time out of each other's files.
        path = std::filesystem::path(root && *root ? root : "/tmp") / ("take-transfer-bench-" + Uuid::random().text());
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& scratch() {
    static const Scratch folder;
    return folder.path;
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same block on every
// run. SourceTake and PlainSender both use seed 1 and so carry the same noise.
Bytes block(std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(chunkSize);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Flushes a file that is already written and closed. A file that cannot be opened is passed over,
// which affects only the timing that follows.
void settle(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The phone's take: 1 MiB of noise, each copy of it stamped with its index.
struct SourceTake {
    // Must stay above file, whose initialiser uses this id; members are initialised in the order
    // they are declared.
    Uuid take = Uuid::random();
    std::filesystem::path file = scratch() / "phone" / (take.text() + ".mov");
    std::string sha256;

    SourceTake() {
        std::filesystem::create_directories(file.parent_path());
        Bytes bytes = block(1);
        std::ofstream out(file, std::ios::binary);
        for (std::int64_t i = 0; i < takeBytes / chunkSize; ++i) {
            // The index replaces the first eight bytes, so no two blocks are alike and a block
            // written at the wrong place changes the digest.
            std::memcpy(bytes.data(), &i, sizeof i);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // Closing hands the stream's last buffered bytes to the file; hashing before that could
        // read a short file.
        out.close();
        sha256 = StreamingSHA256::hex(file, chunkSize);
        // On disk before any copy is timed: the phone's file is no write-back the computer pays.
        settle(file);
    }
    FileOffer offer() const {
        return FileOffer::make(take, takeBytes, sha256, {}, 60, std::nullopt, {}, std::nullopt);
    }
    static const SourceTake& shared() {
        // Written and hashed on the first call only. fetchTake makes that call before its loop,
        // which keeps this work out of the timing.
        static const SourceTake source;
        return source;
    }
};

// The phone's connection as the sender uses it, hung up before the frame that would pass the
// budget.
class DroppingConnection final : public FramedConnection {
public:
    DroppingConnection(std::shared_ptr<LinkConnection> link, std::int64_t budget) : link_(std::move(link)), left_(budget) {}
    AsyncStream<LinkMessage> messages() const override { return link_->messages(); }
    QCoro::Task<> send(LinkFrame frame) override {
        // A frame costs its payload plus 5. With a budget of 1 GiB and payloads of exactly 1 MiB,
        // 1023 frames pass and the 1024th, which would bring the total to 1,073,746,944, is held
        // back.
        left_ -= std::int64_t(frame.payload.size()) + 5;
        // The count only falls, so once it is negative no later frame is sent either. The caller
        // sees a send that ended normally; the loss shows through the cancelled link.
        if (left_ < 0) {
            link_->cancel();
            co_return;
        }
        co_await link_->send(std::move(frame));
    }

private:
    std::shared_ptr<LinkConnection> link_;
    std::atomic<std::int64_t> left_;
};

QCoro::Task<> answerRequests(std::shared_ptr<LinkConnection> phone, std::shared_ptr<TakeSender> sender) {
    // Runs until the message stream ends. The shared pointers are taken by value, so the coroutine
    // keeps the connection and the sender alive while it waits.
    while (auto message = co_await phone->messages().next())
        if (const auto* request = message->getIf<LinkKind::requestChunks>()) sender->serve(*request);
}

// The phone's listener and the computer's paired key.
struct Link {
    Uuid computer = Uuid::random();
    SymmetricKey key{Bytes(32, 0x5A)};
    std::shared_ptr<LinkListener> listener;
    std::uint16_t port = 0;

    Link() {
        // The listener must know the computer under the same id and key that connectEnds presents,
        // or the two ends could not agree on a key.
        const PairedPeers peers = PairedPeers().adding({computer, "Bench computer", key, std::chrono::system_clock::now()});
        LinkListener::Options options;
        options.address = QHostAddress::LocalHost;
        listener = std::make_shared<LinkListener>(LinkParameters::server(peers), std::nullopt, options);
        port = run(listener->start());
    }

    struct Pair {
        std::shared_ptr<LinkConnection> computer, phone;
        std::shared_ptr<TakeSender> sender;
    };
    // A new connection, both ends started.
    Pair connectEnds() {
        Pair pair;
        pair.computer = LinkConnection::to(LinkEndpoint::hostPort(QHostAddress::LocalHost, port),
                                           LinkParameters::client(computer, key));
        // Started but not yet waited for: the handshake needs the phone's end, which exists only
        // after the listener has accepted. Waiting here would block on an end that has not been
        // started.
        auto starting = pair.computer->start(10s);
        // The stream is a parameter and not a capture, so it is kept in the coroutine's own frame
        // for as long as the coroutine runs.
        pair.phone = *run([](AsyncStream<std::shared_ptr<LinkConnection>> accepted)
                              -> QCoro::Task<std::optional<std::shared_ptr<LinkConnection>>> {
            co_return co_await accepted.next();
        }(listener->connections()));
        auto serving = pair.phone->start(10s);
        run(std::move(starting));
        run(std::move(serving));
        return pair;
    }
    // The same with the phone's sender answering on it.
    Pair connect(std::optional<std::int64_t> dropAfter = std::nullopt) {
        Pair pair = connectEnds();
        std::shared_ptr<FramedConnection> out = pair.phone;
        // Only what the phone sends goes through the budget; requests are still read from the link
        // itself.
        if (dropAfter) out = std::make_shared<DroppingConnection>(pair.phone, *dropAfter);
        const std::filesystem::path file = SourceTake::shared().file;
        pair.sender = std::make_shared<TakeSender>(out, [file](const Uuid&) { return std::optional(file); });
        // The returned task is dropped on purpose of running alongside the caller: a QCoro task
        // starts at once and goes on without its handle.
        answerRequests(pair.phone, pair.sender);
        return pair;
    }
};

bool sameAsSource(const std::filesystem::path& copy) {
    // The size is compared first, so a short copy is refused without hashing it.
    return std::filesystem::file_size(copy) == std::uintmax_t(takeBytes) &&
           StreamingSHA256::hex(copy, chunkSize) == SourceTake::shared().sha256;
}

void fetchTake(benchmark::State& state, bool dropped) {
    application();
    const SourceTake& source = SourceTake::shared();
    Link link;
    for (auto _ : state) {
        const auto folder = scratch() / "computer";
        // Each iteration begins with an empty folder, so a resumed fetch can find only what its
        // own first half left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::path copy;
        try {
            if (dropped) {
                auto first = link.connect(takeBytes / 2);
                TakeFetcher fetcher(first.computer, folder, chunkSize);
                try {
                    run(fetcher.fetch(source.offer(), {}));
                    // If the first fetch completes there is nothing left to resume, so the run
                    // would not measure what its name says.
                    state.SkipWithError("the dropped connection finished the take");
                    break;
                } catch (const TakeFetchError& e) {
                    // An interruption is the expected outcome. Other kinds go on to the outer
                    // handler, which reports them as the benchmark's error.
                    if (e.kind() != TakeFetchError::Kind::interrupted) throw;
                }
            }
            auto pair = link.connect();
            // A new fetcher on a new connection, but with the same folder, which is all that links
            // it to the interrupted attempt.
            TakeFetcher fetcher(pair.computer, folder, chunkSize);
            copy = run(fetcher.fetch(source.offer(), {}));
            pair.computer->cancel();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        const bool same = sameAsSource(copy);
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the copy differs from the phone's take");
            break;
        }
    }
    // A resumed take counts its bytes once, although its time covers both connections.
    state.SetBytesProcessed(state.iterations() * takeBytes);
}

void takeFetch(benchmark::State& state) { fetchTake(state, false); }
void takeFetchResumed(benchmark::State& state) { fetchTake(state, true); }
// The CPU time is that of the whole process, because the sender works on a thread of its own,
// while the throughput is worked out from wall time.
BENCHMARK(takeFetch)->Name("TakeFetch")->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(takeFetchResumed)->Name("TakeFetchResumed")->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

// The link alone, for where the copy's time goes: 1 MiB frames on the files channel from the
// phone's end, as many in flight as the fetcher's window, counted at the computer's end.
QCoro::Task<> sendFrames(std::shared_ptr<LinkConnection> to) {
    const Bytes payload = block(3);
    std::deque<QCoro::Task<>> flying;
    for (std::int64_t i = 0; i < takeBytes / chunkSize; ++i) {
        LinkFrame frame{LinkChannel::files, payload};
        flying.push_back(to->send(std::move(frame)));
        // Sends overlap until the window is full, then the oldest is awaited before another
        // starts. With a window of 4, the fourth frame triggers the first wait, and three sends
        // remain in flight after it.
        if (std::int64_t(flying.size()) < TakeFetcher::window) continue;
        co_await std::move(flying.front());
        flying.pop_front();
    }
    // Waits for the sends still in flight, so the coroutine does not end before they do.
    for (auto& task : flying) co_await std::move(task);
}

QCoro::Task<std::int64_t> receiveFrames(std::shared_ptr<LinkConnection> from) {
    std::int64_t received = 0;
    const auto frames = from->frames();
    while (received < takeBytes) {
        const auto frame = co_await frames.next();
        // A stream that ends early gives a short count, which linkFrames turns into an error.
        if (!frame) break;
        received += std::int64_t(frame->payload.size());
    }
    co_return received;
}

void linkFrames(benchmark::State& state) {
    application();
    Link link;
    for (auto _ : state) {
        auto pair = link.connectEnds();
        // The receiver is started before the sender and awaited after it, so both ends take turns
        // on one event loop.
        auto receiving = receiveFrames(pair.computer);
        run(sendFrames(pair.phone));
        if (run(std::move(receiving)) != takeBytes) {
            state.SkipWithError("not every byte arrived");
            break;
        }
        pair.computer->cancel();
    }
    state.SetBytesProcessed(state.iterations() * takeBytes);
}
BENCHMARK(linkFrames)->Name("LinkFrames")->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

// The link's TLS: 1.2 only, the one PSK suite, no certificates.
QSslConfiguration linkTls() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2);
    // There are no certificates to check; the ends prove themselves by the shared key.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setCaCertificates({});
    configuration.setCiphers({QSslCipher(QStringLiteral("PSK-AES128-GCM-SHA256"), QSsl::TlsV1_2)});
    return configuration;
}

const QByteArray pskIdentity = QByteArrayLiteral("bench");
// Both ends hand over this same key; with different ones the handshake fails.
const QByteArray psk(32, 0x5A);

// The receiving end: takes one TLS connection and says when all the bytes have arrived.
class PlainReceiver : public QObject {
public:
    std::int64_t received = 0;
    QSemaphore done;
    QSslSocket* socket = nullptr;

    // Called from the server's incomingConnection on the receiving thread, so the socket is
    // created on the thread that will use it.
    void incoming(qintptr descriptor) {
        socket = new QSslSocket(this);
        socket->setSslConfiguration(linkTls());
        // Zero means no limit, so the socket does not hold back incoming data to keep its buffer
        // small.
        socket->setReadBufferSize(0);
        // Connected before encryption starts, since the key is asked for during the handshake.
        connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
                [](QSslPreSharedKeyAuthenticator* a) { a->setPreSharedKey(psk); });
        connect(socket, &QSslSocket::readyRead, this, [this] {
            received += socket->readAll().size();
            // The sender writes exactly takeBytes, so the total is reached with the last read and
            // the semaphore is released once.
            if (received >= takeBytes) done.release();
        });
        socket->setSocketDescriptor(descriptor);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->startServerEncryption();
    }
};

class TlsServer final : public QTcpServer {
public:
    std::function<void(qintptr)> accept;

protected:
    void incomingConnection(qintptr descriptor) override { accept(descriptor); }
};

// The sending end: writes the take's bytes from memory, a megabyte at a time as the socket drains.
class PlainSender : public QObject {
public:
    QSslSocket* socket = nullptr;
    Bytes bytes;
    std::int64_t written = 0;

    void start(std::uint16_t port) {
        bytes = block(1);
        socket = new QSslSocket(this);
        socket->setSslConfiguration(linkTls());
        connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this, [](QSslPreSharedKeyAuthenticator* a) {
            a->setIdentity(pskIdentity);
            a->setPreSharedKey(psk);
        });
        connect(socket, &QSslSocket::encrypted, this, [this] { pump(); });
        // Each time encrypted bytes leave the socket, the queue is topped up again; the encrypted
        // signal above only sets off the first round.
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void pump() {
        // Counts data waiting in both plain and encrypted form, so the take is not piled up in
        // memory. Starting from an empty queue, two blocks are written before the limit of 2 MiB
        // stops the loop.
        while (written < takeBytes && socket->encryptedBytesToWrite() + socket->bytesToWrite() < 2 * chunkSize) {
            const std::int64_t index = written / chunkSize;
            std::memcpy(bytes.data(), &index, sizeof index);
            // The socket copies the data into its own buffer, so the next round can stamp the same
            // block again.
            socket->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
            written += std::int64_t(bytes.size());
        }
    }
};

void plainTlsCopy(benchmark::State& state) {
    application();
    for (auto _ : state) {
        QThread receiving, sending;
        auto* server = new TlsServer;
        auto* receiver = new PlainReceiver;
        auto* sender = new PlainSender;
        // Set before the threads start. The server and the receiver share a thread, so the call
        // can be direct.
        server->accept = [receiver](qintptr d) { receiver->incoming(d); };
        server->moveToThread(&receiving);
        receiver->moveToThread(&receiving);
        sender->moveToThread(&sending);
        receiving.start();
        sending.start();
        std::atomic<std::uint16_t> port = 0;
        QSemaphore listening;
        // Runs on the server's thread. The captured locals stay valid because this function waits
        // on the semaphore, which is released only after the port has been stored.
        QMetaObject::invokeMethod(server, [&] {
            server->listen(QHostAddress::LocalHost);
            port = server->serverPort();
            listening.release();
        });
        listening.acquire();
        QMetaObject::invokeMethod(sender, [sender, p = port.load()] { sender->start(p); });
        // Waits ten minutes at most. After a timeout the teardown below still runs, and the error
        // is reported after it.
        const bool arrived = receiver->done.tryAcquire(1, 600'000);
        std::int64_t received = 0;
        // Read on the receiver's own thread, because the count may still be changing there.
        QMetaObject::invokeMethod(receiver, [&] { received = receiver->received; }, Qt::BlockingQueuedConnection);
        // Each object is deleted on the thread it lives on, and before quit: once an event loop
        // has ended, a blocking call into it would never return.
        QMetaObject::invokeMethod(sender, [sender] { delete sender; }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(receiver, [receiver, server] {
            delete receiver;
            delete server;
        }, Qt::BlockingQueuedConnection);
        sending.quit();
        receiving.quit();
        // A QThread must have finished before it is destroyed, and both are destroyed at the end
        // of this iteration.
        sending.wait();
        receiving.wait();
        if (!arrived || received != takeBytes) {
            state.SkipWithError("not every byte arrived");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * takeBytes);
}
BENCHMARK(plainTlsCopy)->Name("PlainTlsCopy")->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
