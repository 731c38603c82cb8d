#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QTimer>
#include <qcoro/qcorotask.h>

#include "quillaro/link-transport/FramedConnection.h"
#include "quillaro/link-transport/PreviewEncoder.h"
#include "quillaro/link/PreviewGate.h"

namespace quillaro::fakephone {

// The phone's live preview from a simulated camera: 640 by 360 pictures whose pattern moves with
// each picture (or four still coloured quarters), at the preview rate of a 30 fps camera,
// admitted two in flight at most, encoded at 720p and sent on the preview channel of the
// connection it is given. Runs on the thread of its event loop.
class PreviewFeed {
public:
    static constexpr int width = 640;
    static constexpr int height = 360;
    static constexpr int cameraRate = 30;

    explicit PreviewFeed(bool quarters = false);
    ~PreviewFeed();

    // The rotation the packets carry from the next picture on.
    void setRotation(int degrees) { rotation_ = degrees; }

    // Sends to `connection` from now on, starting with a keyframe; null stops.
    void sendTo(std::shared_ptr<FramedConnection> connection);

private:
    void capture();
    // The picture of the next moment: the moving pattern, or the still quarters painted once.
    void paintRamp();
    void paintQuarters();
    QCoro::Task<> send(std::shared_ptr<FramedConnection> connection, LinkFrame frame);

    QTimer timer_;
    PreviewGate gate_{2};
    PreviewEncoder encoder_;
    std::shared_ptr<FramedConnection> connection_;
    std::vector<std::uint8_t> luma_, chroma_;
    std::int64_t pictures_ = 0;
    bool quarters_ = false;
    int rotation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillaro::fakephone
