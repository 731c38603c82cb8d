#pragma once

#include <QPointF>
#include <QTransform>

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "quillaro/core/PromptChapters.h"
#include "quillaro/core/PromptLine.h"
#include "quillaro/display/CanvasLayout.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/display/ParagraphJump.h"

class QPainter;

namespace quillaro {

class Script;

// One drawing pass of the cue display, as every layer sees it.
struct CanvasScene {
    CanvasGeometry geometry;
    CanvasOverlays overlays;
    CuelinePalette palette{CuelineTheme::classic};
    const Script* script = nullptr;
    const std::vector<PromptLine>* lines = nullptr;
    int cursor = -1;
    std::vector<PromptChapter> chapters;  // empty while the session follows one chapter
    int currentChapter = 0;
    bool mirrored = false;
    bool flipped = false;
    // From the drawing's points to the widget's: the mirror and flip about the centre.
    QTransform transform;
    double devicePixelRatio = 1;
    // How far each animated piece has come in, 0 to 1.
    double markerEmphasis = 0;
    double hudPresence = 0;
    double badgePresence = 0;
    double browsingPresence = 0;
    std::optional<ParagraphJump> announced;  // the HUD's jump, kept while it fades out
    int badgeSeconds = 0;
};

// Something of a layer that a screen reader finds and presses: its name, where it is drawn (in the
// drawing's points) and what pressing it does.
struct CanvasControl {
    QString name;
    QRectF rect;
    std::function<void()> press;
};

// A layer of the canvas: painted in the drawing's own points (the painter carries the scene's
// transform), and hit-tested with points mapped back through its inverse.
class CanvasLayer {
public:
    virtual ~CanvasLayer() = default;

    virtual void paint(QPainter& painter, const CanvasScene& scene) = 0;
    // Whether the point falls on something of this layer that takes the pointer.
    virtual bool hitTest(QPointF, const CanvasScene&) const { return false; }
    virtual void pointerPressed(QPointF, const CanvasScene&) {}
    virtual void pointerMoved(QPointF, const CanvasScene&) {}
    virtual void pointerReleased(QPointF, const CanvasScene&) {}
    virtual void pointerLeft() {}
    // The layer left the canvas: what it kept of the pointer starts over.
    virtual void reset() {}
    virtual std::vector<CanvasControl> controls(const CanvasScene&) const { return {}; }
};

}  // namespace quillaro
