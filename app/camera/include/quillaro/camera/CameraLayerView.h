#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include "quillaro/camera/PreviewPicture.h"
#include "quillaro/core/FramePreviewLayout.h"
#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

class CameraFeed;
class CompositedPreviewLayer;

// The computer camera's live picture on the stage: the newest frame of the feed's preview, or
// while the background is replaced the newest composited picture, laid where the layout puts the
// whole picture and mirrored by its transform. The feed's frames come turned already. Frames
// arrive on the capture thread, which only swaps the newest in and asks for one repaint; a frame
// that comes before the repaint replaces the one waiting.
class CameraLayerView : public QWidget {
    Q_OBJECT
public:
    explicit CameraLayerView(CameraFeed& feed, QWidget* parent = nullptr);
    ~CameraLayerView() override;

    // The stage's values; an equal layout changes nothing.
    void display(bool mirrored, CompositedPreviewLayer* composited, const FramePreviewLayout& layout);

    bool mirrored() const { return mirrored_; }
    CompositedPreviewLayer* composited() const { return composited_; }
    // Where the whole picture is drawn: the layout's picture, or the whole view before the first
    // layout or while that rectangle is empty.
    QRectF pictureRect() const;
    // How many times the picture was placed anew.
    int layoutPasses() const { return layoutPasses_; }
    // A frame has been painted since the view was made.
    bool hasPainted() const { return painted_; }

    // Draws one frame the way a repaint does: converted at the picture's size in device pixels.
    void paintFrame(QPainter& painter, const CameraFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Inbox;

    void repaintRequested();
    void place();
    std::optional<CameraFrame> newestFrame();

    std::shared_ptr<Inbox> inbox_;
    std::optional<FramePreviewLayout> placement_;
    CompositedPreviewLayer* composited_ = nullptr;
    std::optional<CameraFrame> compositedFrame_;
    bool mirrored_ = false;
    QRectF picture_;
    int layoutPasses_ = 0;
    bool painted_ = false;
    PreviewPicture picturer_;
};

}  // namespace quillaro
