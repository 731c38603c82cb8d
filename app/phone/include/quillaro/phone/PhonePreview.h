#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QObject>

#include "quillaro/link-transport/PreviewSampleBuffers.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/link/PreviewLatency.h"
#include "quillaro/phone/PhoneLinkHooks.h"
#include "quillaro/phone/PhoneLinkPreview.h"

namespace quillaro {

namespace phone_detail {
class PreviewDecoder;
}

// The live picture of the paired phone's camera: every preview packet of a connection goes to
// `record`, is decoded in arrival order off the main thread, and its figures follow "a picture
// could be made of it", not the decoding. Only the newest decoded picture reaches the main
// thread; the views paint `picture()`, black while it is null. One for the life of the
// application; main thread only. Each property notifies only when it changes.
class PhonePreview final : public QObject, public PhoneLinkPreview, public PhonePreviewHooks {
    Q_OBJECT

public:
    // `now` gives the arrival times, on this computer's link clock.
    explicit PhonePreview(std::function<double()> now = &LinkClock::now, QObject* parent = nullptr);
    ~PhonePreview() override;

    int rotation() const { return rotation_; }
    bool isShowing() const { return isShowing_; }
    std::optional<int> latencyMilliseconds() const { return latencyMilliseconds_; }
    std::optional<int> jitterMilliseconds() const { return jitterMilliseconds_; }
    const std::optional<ClockOffset>& clock() const { return clock_; }
    // The newest decoded picture, upright as the phone's camera gives it before `rotation`.
    const QImage& picture() const { return picture_; }

    void setClock(std::optional<ClockOffset> clock) override;
    void setRecord(std::function<void(const PreviewPacket&)> record) override { record_ = std::move(record); }

    // Shows the connection's preview frames until they end, then clears the picture to black.
    QCoro::Task<> play(std::shared_ptr<LinkConnection> connection) override;
    // One packet read from a frame: recorded, then shown when a picture can be made of it.
    void display(const PreviewPacket& packet);
    // One frame's payload; one that is no preview packet is dropped unseen and unrecorded.
    void display(const LinkFrame& frame);
    // What the end of a connection's frames does.
    void end();

signals:
    void rotationChanged();
    void isShowingChanged();
    void latencyChanged();
    void jitterChanged();
    void clockChanged();
    void pictureChanged();

private:
    void takePicture();

    std::function<double()> now_;
    std::function<void(const PreviewPacket&)> record_;
    PreviewSampleBuffers buffers_;
    PreviewLatency latency_;
    int rotation_ = 0;
    bool isShowing_ = false;
    std::optional<int> latencyMilliseconds_;
    std::optional<int> jitterMilliseconds_;
    std::optional<ClockOffset> clock_;
    QImage picture_;
    std::shared_ptr<std::atomic_bool> delivering_ = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<phone_detail::PreviewDecoder> decoder_;
};

}  // namespace quillaro
