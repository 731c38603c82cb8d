/*
 * Accepts link connections on a thread of its own and hands them out through a stream. start() and
 * cancel() queue their work to a worker object living on that thread, so listening and advertising
 * happen there. Both sides share the connection stream and a cancelled flag, and the start result
 * carries the port or the error back to the caller.
 */
#include "quillaro/link-transport/LinkListener.h"

#include <QTcpServer>

#include "OwnThread.h"

namespace quillaro {
namespace transport_detail {

// The accepting socket and the advertisement, on the listener's thread.
class ListenerWorker final : public QTcpServer {
public:
    ListenerWorker(LinkParameters parameters, std::optional<LinkAdvertisement> service, LinkListener::Options options,
                   AsyncStream<std::shared_ptr<LinkConnection>> connections,
                   std::shared_ptr<std::atomic<bool>> cancelled)
        : parameters_(std::move(parameters)),
          service_(std::move(service)),
          options_(std::move(options)),
          connections_(std::move(connections)),
          cancelled_(std::move(cancelled)) {
        // An accept error ends the listener for good, since stop() also finishes the stream.
        connect(this, &QTcpServer::acceptError, this, [this] { stop(); });
    }

    void start(AsyncResult<std::uint16_t> started) {
        // cancel() sets the flag on the caller's thread, so a cancel made before this queued call
        // runs is seen here and no port is opened.
        if (cancelled_->load()) {
            started.fail(LinkConnectionError::closed());
            return;
        }
        // Port 0 lets the system pick a free port; serverPort() then tells which one it was.
        if (!listen(options_.address, 0)) {
            started.fail(LinkTransportError(static_cast<int>(serverError()), errorString().toStdString()));
            return;
        }
        const auto port = static_cast<std::uint16_t>(serverPort());
        if (service_) {
            auto advertiser = options_.advertiser ? options_.advertiser : ServiceAdvertiser::system();
            // Published only once the port is known; the handle is kept until stop() drops it.
            advertisement_ = advertiser->publish(*service_, port);
        }
        if (!started.resolve(port)) stop();  // cancelled meanwhile
    }

    // Can run more than once, as when a failed resolve() is followed by the stop() that cancel()
    // queued.
    void stop() {
        advertisement_.reset();
        close();
        connections_.finish();
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        // Taking over here keeps QTcpServer from making a QTcpSocket of its own for the
        // descriptor.
        connections_.yield(LinkConnection::accepted(descriptor, parameters_, {options_.timer, nullptr}));
    }

private:
    LinkParameters parameters_;
    std::optional<LinkAdvertisement> service_;
    LinkListener::Options options_;
    AsyncStream<std::shared_ptr<LinkConnection>> connections_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::unique_ptr<ServiceAdvertiser::Advertisement> advertisement_;
};

}  // namespace transport_detail

LinkListener::LinkListener(LinkParameters parameters, std::optional<LinkAdvertisement> service, Options options)
    : thread_(std::make_unique<transport_detail::OwnThread>("com.tovanely.link.listener")) {
    worker_ = new transport_detail::ListenerWorker(std::move(parameters), std::move(service), std::move(options), connections_,
                                         cancelled_);
    thread_->adopt(worker_);
}

LinkListener::~LinkListener() = default;

QCoro::Task<std::uint16_t> LinkListener::start() {
    // With these copies the coroutine needs nothing of this object once it is suspended.
    auto* worker = worker_;
    auto started = started_;
    QMetaObject::invokeMethod(worker, [worker, started] { worker->start(started); }, Qt::QueuedConnection);
    co_return co_await started;
}

void LinkListener::cancel() {
    // Flag, result and stream are settled at once, so a waiting caller need not wait for the
    // worker; only closing the socket is queued.
    cancelled_->store(true);
    started_.fail(LinkConnectionError::closed());
    connections_.finish();
    auto* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
}

}  // namespace quillaro
