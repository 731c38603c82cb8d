/*
 * Paints pictures, encodes them and sends them down one connection, driven by a timer. A tick asks
 * the gate for a slot, and only an admitted picture is painted and encoded; the encoder's callback
 * then starts the send. No packet, no connection, a finished send and a send that throws Error all
 * hand the slot back through gate_.sent(), without which the gate would stay full and the feed
 * stall.
 */
#include "PreviewFeed.h"

#include "quillaro/link/DeviceStatus.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/link/PreviewPacing.h"
#include "quillaro/platform/Error.h"

namespace quillaro::fakephone {

PreviewFeed::PreviewFeed(bool quarters)
    : encoder_(PreviewQuality::hd720,
               [this](std::optional<PreviewPacket> packet) {
                   if (packet && connection_) {
                       send(connection_, packet->frame());
                   } else {
                       gate_.sent();  // nothing to wait for
                   }
               }),
      luma_(std::size_t(width) * height), chroma_(std::size_t(width) * height / 2), quarters_(quarters) {
    if (quarters_) paintQuarters();
    timer_.setTimerType(Qt::PreciseTimer);
    // Whole-number division gives 16 ms, about two ticks for each camera picture.
    timer_.setInterval(1000 / (2 * cameraRate));  // the gate spaces the pictures
    QObject::connect(&timer_, &QTimer::timeout, [this] { capture(); });
}

PreviewFeed::~PreviewFeed() { *alive_ = false; }

void PreviewFeed::sendTo(std::shared_ptr<FramedConnection> connection) {
    connection_ = std::move(connection);
    if (!connection_) {
        timer_.stop();
        return;
    }
    // A new receiver has none of the earlier pictures that other frames build on.
    encoder_.requestKeyframe();
    timer_.start();
}

void PreviewFeed::capture() {
    const auto rate = PreviewPacing::frameRate(cameraRate, DeviceStatus::Thermal::nominal);
    const double now = LinkClock::now();
    if (!rate || !gate_.admit(now, *rate)) return;
    if (!quarters_) paintRamp();
    const PreviewPicture picture{width, height, luma_.data(), width, chroma_.data(), width};
    encoder_.encode(picture, now, rotation_, *rate);
}

void PreviewFeed::paintRamp() {
    // A diagonal ramp sliding by two pixels a picture, and chroma that drifts: every picture
    // differs from the one before, as a camera's do.
    const auto shift = static_cast<int>(pictures_++ * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) luma_[std::size_t(y) * width + x] = std::uint8_t((x + y + shift) & 0xFF);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; x += 2) {
            chroma_[std::size_t(y) * width + x] = std::uint8_t((128 + y + shift / 2) & 0xFF);
            // The sum can fall below zero: at x = 0 and shift 258 it is -1, which the mask turns
            // into 255.
            chroma_[std::size_t(y) * width + x + 1] = std::uint8_t((128 + x / 2 - shift / 2) & 0xFF);
        }
}

void PreviewFeed::paintQuarters() {
    struct Colour {
        std::uint8_t y, u, v;  // BT.601, video range
    };
    // Red, green; blue, yellow.
    const Colour colours[2][2] = {{{81, 90, 240}, {145, 54, 34}}, {{41, 240, 110}, {210, 16, 146}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            luma_[std::size_t(y) * width + x] = colours[y * 2 / height][x * 2 / width].y;
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; x += 2) {
            // Chroma has half the rows, hence y * 4 where luma has y * 2: row 89 gives 356 / 360 =
            // 0, row 90 gives 1.
            const Colour& c = colours[y * 4 / height][x * 2 / width];
            chroma_[std::size_t(y) * width + x] = c.u;
            chroma_[std::size_t(y) * width + x + 1] = c.v;
        }
}

QCoro::Task<> PreviewFeed::send(std::shared_ptr<FramedConnection> connection, LinkFrame frame) {
    // The coroutine keeps its own hold on the flag, since the feed may be destroyed while the send
    // is suspended and gate_ must then not be touched.
    const auto alive = alive_;
    try {
        co_await connection->send(std::move(frame));
    } catch (const Error&) {
    }
    if (*alive) gate_.sent();
}

}  // namespace quillaro::fakephone
