#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/display/CanvasLayer.h"
#include "quillaro/display/LineCache.h"
#include "quillaro/display/ParagraphJump.h"
#include "quillaro/display/TextColumn.h"

namespace quillaro {

class CuelineScrollCatcher;
class CuelineSession;
class CuelineSettings;
class MotionValue;
class TakeStatus;
class Timeline;

// The one drawing of the cue text: the script's lines gliding past the eye line with the
// session's smooth position, the spoken words coloured, the band on the cursor's line, the
// eye-line marker and the reading session's overlays, all under one mirror and flip. The
// session, settings and take status must outlive it. A navigable canvas (the cue window, the
// reading stage) steers the session with the wheel and keys and publishes its lines to it.
class CuelineCanvas : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool navigable = true;
        int leadIn = 10;   // rows drawn above the current one
        int leadOut = 26;  // rows drawn from the current one down
    };
    // The other pieces' overlays, in their back-to-front places; empty until set.
    enum class Slot { takeOverlay, browsingOverlay, chapterRail };

    CuelineCanvas(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                  std::shared_ptr<Timeline> timeline, Options options, QWidget* parent = nullptr);
    ~CuelineCanvas() override;

    // The browsing overlay and the chapter rail are the canvas's own from the start.
    void setLayer(Slot slot, std::unique_ptr<CanvasLayer> layer);
    CanvasLayer* layer(Slot slot) const { return slots_[std::size_t(slot)].get(); }

    // Line steps browse (negative towards the start), paragraph steps jump and are announced.
    void stepLines(int steps);
    void jumpParagraphs(int steps);
    // The chapter rail's choice: follow from the chapter's first token.
    void jumpToChapter(const PromptChapter& chapter);

    const Options& options() const { return options_; }
    const LineCache& cache() const { return cache_; }
    const std::optional<ParagraphJump>& jump() const { return jump_; }
    bool adjustingEyeLine() const { return adjustingEyeLine_; }
    const CuelineScrollCatcher& catcher() const { return *catcher_; }
    const TextColumn& textColumn() const { return column_; }
    // The drawing pass for the present size and state.
    CanvasScene scene();

    // What a screen reader finds on the canvas: the controls of the overlays that show ("Resume
    // from here", a tick per chapter), the paragraph-jump announcement and the recording badge,
    // each named and placed where it is drawn (in the widget's coordinates, under the mirror and
    // flip); a control can be pressed.
    struct AccessiblePart {
        enum class Kind { control, announcement, badge };
        Kind kind;
        QString name;
        QRectF rect;
        std::function<void()> press = {};
    };
    std::vector<AccessiblePart> accessibleParts();

signals:
    void jumpChanged();
    void adjustingEyeLineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const std::vector<PromptLine>& lines();
    void refresh();
    void setJump(std::optional<ParagraphJump> jump);
    void startEyeLineEmphasis();
    void setAdjustingEyeLine(bool adjusting);
    void followRecording();
    void tickBadge(std::uint64_t run);
    void schedulePrefetch();
    // The visible slot layer on top under the point (in the drawing's points), if any.
    CanvasLayer* layerAt(QPointF point, const CanvasScene& scene);
    QPointF drawingPoint(QPointF widgetPoint) const;
    QTransform drawingTransform() const;
    // Tells a screen reader that a part came on screen.
    void announceShown(AccessiblePart::Kind kind);

    CuelineSession& session_;
    CuelineSettings& settings_;
    TakeStatus& take_;
    std::shared_ptr<Timeline> timeline_;
    Options options_;
    LineCache cache_;
    std::size_t scriptHash_ = 0;  // of the session's script, worked out when it changes
    std::uint64_t layout_ = 0;  // counts the layouts, for the strips
    TextColumn column_;
    std::array<std::unique_ptr<CanvasLayer>, 3> slots_;
    CanvasLayer* pressed_ = nullptr;
    CanvasLayer* hovered_ = nullptr;
    CuelineScrollCatcher* catcher_;

    std::optional<ParagraphJump> jump_;
    std::optional<ParagraphJump> announced_;  // drawn while the HUD fades out
    std::uint64_t jumpRun_ = 0;
    bool adjustingEyeLine_ = false;
    std::uint64_t eyeLineRun_ = 0;
    bool shown_ = false;

    bool badgeShown_ = false;
    double badgeStarted_ = 0;
    int badgeSeconds_ = 0;
    std::uint64_t badgeRun_ = 0;
    QImage badge_;
    int badgeImageSeconds_ = -1;
    QImage hud_;
    QRectF hudCard_;
    std::optional<ParagraphJump> hudImageJump_;
    double imageRatio_ = 0;
    bool prefetchQueued_ = false;

    MotionValue* emphasis_;
    MotionValue* hudPresence_;
    MotionValue* badgePresence_;
    MotionValue* browsingPresence_;
};

}  // namespace quillaro
