/*
 * Feeds preview frames from a link connection to a decoder and holds the newest decoded picture.
 * play() takes frames one by one; each is parsed, made into a sample and decoded by the two
 * display() overloads. Pictures return through the decoder's callback, which queues takePicture()
 * to this object. Each published value is stored before its signal is emitted, so a slot reads the
 * new one.
 */
#include "quillaro/phone/PhonePreview.h"

#include <QMetaObject>
#include <QPointer>

#include "PreviewDecoder.h"

namespace quillaro {

PhonePreview::PhonePreview(std::function<double()> now, QObject* parent) : QObject(parent), now_(std::move(now)) {
    const QPointer<PhonePreview> self(this);
    // The callback holds its own copy of this pointer, so it can test the flag without going
    // through the preview object.
    const auto delivering = delivering_;
    decoder_ = std::make_unique<phone_detail::PreviewDecoder>([self, delivering] {
        // One delivery waits on the main thread at most; it takes whatever is newest then.
        if (delivering->exchange(true)) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) self->takePicture();
            },
            Qt::QueuedConnection);
    });
}

// Defined here because destroying the unique_ptr needs the complete PreviewDecoder, which this
// source includes.
PhonePreview::~PhonePreview() = default;

void PhonePreview::setClock(std::optional<ClockOffset> clock) {
    // Compared before the move replaces the old clock. Clocks with equal samples() count as the
    // same: the new one is still stored, but no signal goes out.
    const bool same = clock.has_value() == clock_.has_value() && (!clock || clock->samples() == clock_->samples());
    clock_ = std::move(clock);
    if (!same) emit clockChanged();
}

QCoro::Task<> PhonePreview::play(std::shared_ptr<LinkConnection> connection) {
    const QPointer<PhonePreview> self(this);
    // Each connection starts with fresh buffers and latency figures, so nothing carries over from
    // the previous stream.
    buffers_ = PreviewSampleBuffers();
    latency_ = PreviewLatency();
    const auto previews = connection->previews();
    while (auto frame = co_await previews.next()) {
        // The preview may have been destroyed during the wait, so no member is touched before this
        // check.
        if (!self) co_return;
        display(*frame);
    }
    if (self) end();
}

void PhonePreview::display(const LinkFrame& frame) {
    std::optional<PreviewPacket> packet;
    try {
        packet = PreviewPacket::fromBytes(frame.payload);
    } catch (const PreviewPacket::Failure&) {
        // A payload that doesn't parse costs only its own frame; play() goes on to the next.
        return;
    }
    display(*packet);
}

void PhonePreview::display(const PreviewPacket& packet) {
    // Recorded before the sample is made, so packets that yield none are recorded too.
    if (record_) record_(packet);
    std::optional<PreviewSample> sample = buffers_.sampleBuffer(packet);
    if (!sample) return;
    decoder_->decode(std::move(*sample));
    latency_.record(packet.sentAt, now_(), clock_ ? &*clock_ : nullptr);
    if (rotation_ != packet.rotation) {
        rotation_ = packet.rotation;
        emit rotationChanged();
    }
    if (!isShowing_) {
        isShowing_ = true;
        emit isShowingChanged();
    }
    if (const auto latency = latency_.milliseconds(); latency != latencyMilliseconds_) {
        latencyMilliseconds_ = latency;
        emit latencyChanged();
    }
    if (const auto jitter = latency_.jitterMilliseconds(); jitter != jitterMilliseconds_) {
        jitterMilliseconds_ = jitter;
        emit jitterChanged();
    }
}

void PhonePreview::end() {
    decoder_->clear();
    if (!picture_.isNull()) {
        picture_ = QImage();
        emit pictureChanged();
    }
    if (isShowing_) {
        isShowing_ = false;
        emit isShowingChanged();
    }
    if (latencyMilliseconds_) {
        latencyMilliseconds_.reset();
        emit latencyChanged();
    }
    if (jitterMilliseconds_) {
        jitterMilliseconds_.reset();
        emit jitterChanged();
    }
}

void PhonePreview::takePicture() {
    // Cleared before the picture is taken: one decoded from here on can queue another delivery.
    // Cleared afterwards, a picture arriving in between would find the flag set and go
    // unannounced.
    delivering_->store(false);
    QImage newest = decoder_->takePicture();
    if (newest.isNull()) return;
    picture_ = std::move(newest);
    emit pictureChanged();
}

}  // namespace quillaro
