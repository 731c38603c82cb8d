/*
 * Draws the script column with its overlays, and turns scrolling, presses and accessible controls
 * into moves of the session. Changes in the session, the settings and the take lead to refresh(),
 * which updates the layout and asks for a repaint. Painting, hit testing and the accessible parts
 * each build a CanvasScene from the same state, so they agree on where things are. The jump
 * announcement, the eye line emphasis and the badge run on timers that cannot be cancelled here;
 * each start takes a new run number, and a callback with an old number does nothing.
 */
#include "quillaro/display/CuelineCanvas.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "quillaro/core/PromptChapters.h"
#include "CanvasAccessible.h"
#include "quillaro/display/BrowsingOverlay.h"
#include "quillaro/display/ChapterRail.h"
#include "quillaro/display/CanvasSteps.h"
#include "quillaro/display/CuelineRecordingBadge.h"
#include "quillaro/display/CuelineScrollCatcher.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/EyeLineMarker.h"
#include "quillaro/display/ParagraphJumpHUD.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

namespace {

using namespace std::chrono_literals;

constexpr auto jumpShownFor = 1400ms;
constexpr auto eyeLineEmphasisFor = 1200ms;
constexpr auto badgeTick = 1000ms;
constexpr double badgeTop = 20;
constexpr double hudDown = 0.68;
constexpr double hudScaleFrom = 0.94;

// The announcement's card at full size: centred, its top at 0.68 of the height.
QRectF hudPlace(double width, double height) {
    const QSizeF card = ParagraphJumpHUD::cardSize();
    return {width / 2 - card.width() / 2, hudDown * height, card.width(), card.height()};
}

// The badge on screen: centred, 20 points below the top edge.
QRectF badgePlace(double width, QSizeF size) {
    // Rounding puts the left edge on a whole point. A badge 101 wide on a canvas 800 wide starts
    // at 350 rather than 349.5.
    return {std::round((width - size.width()) / 2), badgeTop, size.width(), size.height()};
}

}  // namespace

CuelineCanvas::CuelineCanvas(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                             std::shared_ptr<Timeline> timeline, Options options, QWidget* parent)
    : QWidget(parent),
      session_(session),
      settings_(settings),
      take_(take),
      timeline_(std::move(timeline)),
      options_(options),
      catcher_(new CuelineScrollCatcher(this)),
      emphasis_(new MotionValue(this)),
      hudPresence_(new MotionValue(this)),
      badgePresence_(new MotionValue(this)),
      browsingPresence_(new MotionValue(this)) {
    CanvasAccessible::install();
    // The take overlay's slot stays empty until setLayer() fills it, so a slot is checked for null
    // before it is used.
    slots_[std::size_t(Slot::browsingOverlay)] = std::make_unique<BrowsingOverlay>([this] { session_.resumeFollowing(); });
    slots_[std::size_t(Slot::chapterRail)] =
        std::make_unique<ChapterRail>(this, [this](const PromptChapter& chapter) { jumpToChapter(chapter); });
    // Qt no longer clears the background before a paint, so the painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    scriptHash_ = LineCache::hash(session_.script());
    // The hash is kept so that lines() need not hash the script on each call. This connection must
    // stay ahead of the one to refresh below: slots run in the order they were connected, and
    // refresh() would otherwise look up the new script under the old hash.
    connect(&session_, &CuelineSession::scriptChanged, this, [this] { scriptHash_ = LineCache::hash(session_.script()); });
    catcher_->onLines = [this](int steps) { stepLines(steps); };
    catcher_->onParagraphs = [this](int steps) { jumpParagraphs(steps); };

    connect(&cache_, &LineCache::cachedChanged, this, [this] {
        // Counts the layouts, which tells column_.prepare() that the lines have changed. The
        // session takes its lines only from a navigable canvas that is on screen.
        ++layout_;
        if (options_.navigable && shown_) session_.setDisplayLines(cache_.cached());
    });
    for (auto signal : {&CuelineSession::positionChanged, &CuelineSession::cursorChanged,
                        &CuelineSession::isBrowsingChanged, &CuelineSession::downloadChanged,
                        &CuelineSession::scriptChanged, &CuelineSession::chapterChanged,
                        &CuelineSession::isStartingChanged, &CuelineSession::phaseChanged})
        connect(&session_, signal, this, &CuelineCanvas::refresh);
    for (auto signal : {&CuelineSettings::fontSizeChanged, &CuelineSettings::lineSpacingChanged,
                        &CuelineSettings::marginChanged, &CuelineSettings::showEyeLineChanged,
                        &CuelineSettings::mirroredChanged, &CuelineSettings::flippedChanged,
                        &CuelineSettings::paletteChanged})
        connect(&settings_, signal, this, &CuelineCanvas::refresh);
    connect(&settings_, &CuelineSettings::eyeLineChanged, this, [this] {
        // Moving the eye line also brings out its marker for a moment, which no other setting
        // does.
        if (shown_) startEyeLineEmphasis();
        refresh();
    });
    connect(&take_, &TakeStatus::phaseChanged, this, [this] {
        followRecording();
        refresh();
    });
}

CuelineCanvas::~CuelineCanvas() = default;

void CuelineCanvas::setLayer(Slot slot, std::unique_ptr<CanvasLayer> layer) {
    auto& place = slots_[std::size_t(slot)];
    // The assignment below destroys the old layer, so pointers to it are dropped first.
    if (pressed_ == place.get()) pressed_ = nullptr;
    if (hovered_ == place.get()) hovered_ = nullptr;
    place = std::move(layer);
    update();
}

const std::vector<PromptLine>& CuelineCanvas::lines() {
    return cache_.lines(session_.script(), scriptHash_, CanvasGeometry::textWidthFor(width(), settings_.margin()),
                        settings_.fontSize());
}

CanvasScene CuelineCanvas::scene() {
    CanvasScene s;
    const auto& laid = lines();
    const double w = width(), h = height();
    s.geometry = CanvasGeometry::make({w, h, settings_.fontSize(), settings_.lineSpacing(), settings_.eyeLine(),
                                       settings_.margin(), options_.leadIn, options_.leadOut},
                                      laid, session_.position(), session_.cursor());
    s.palette = settings_.palette();
    // The scene points at the session's script and the cache's lines instead of holding copies. It
    // is meant for the call that builds it and must not be kept beyond that.
    s.script = &session_.script();
    s.lines = &laid;
    s.cursor = session_.cursor();
    // With one chapter in focus the list stays empty, so the overlays are told of 0 chapters.
    if (!session_.chapter()) s.chapters = PromptChapters::chapters(session_.script(), laid);
    s.currentChapter = PromptChapters::current(s.cursor, s.chapters);
    s.overlays = CanvasOverlays::make({options_.navigable, take_.barMode(session_).isActive(), session_.isBrowsing(),
                                       take_.isRecording(), session_.chapter().has_value(), int(s.chapters.size()),
                                       jump_.has_value(), settings_.showEyeLine()});
    s.mirrored = settings_.mirrored();
    s.flipped = settings_.flipped();
    s.transform = drawingTransform();
    s.devicePixelRatio = devicePixelRatioF();
    s.markerEmphasis = emphasis_->value();
    s.hudPresence = hudPresence_->value();
    s.badgePresence = badgePresence_->value();
    s.browsingPresence = browsingPresence_->value();
    s.announced = announced_;
    s.badgeSeconds = badgeSeconds_;
    return s;
}

void CuelineCanvas::refresh() {
    // Called for its effect: a changed layout reaches the session through cachedChanged now,
    // without waiting for the paint. A hidden canvas puts this off until showEvent().
    if (shown_) lines();
    const bool barActive = take_.barMode(session_).isActive();
    catcher_->isActive = options_.navigable && barActive;
    catcher_->invertsScroll = settings_.flipped();
    browsingPresence_->animate(session_.isBrowsing() && barActive ? 1 : 0, Motion::fade());
    update();
}

void CuelineCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CanvasScene s = scene();
    column_.prepare(s, settings_.fontSize(), settings_.margin(), layout_, session_.script().words());
    column_.paint(painter, s);

    // From here on the overlays, the announcement and the badge are drawn in unmirrored
    // coordinates, and the painter does the mirroring and flipping.
    painter.setTransform(s.transform);
    painter.setClipRect(QRectF(0, 0, s.geometry.width, s.geometry.height));
    if (s.overlays.marker)
        EyeLineMarker::paint(painter, s.geometry.width, s.geometry.markerTop(), s.palette.marker, s.markerEmphasis);
    if (auto* overlay = slots_[std::size_t(Slot::takeOverlay)].get()) overlay->paint(painter, s);
    if (auto* overlay = slots_[std::size_t(Slot::browsingOverlay)].get(); overlay && s.browsingPresence > 0) {
        painter.save();
        painter.setOpacity(s.browsingPresence);
        overlay->paint(painter, s);
        painter.restore();
    }
    if (auto* rail = slots_[std::size_t(Slot::chapterRail)].get()) {
        // A rail that goes away comes back with nothing hovered.
        if (s.overlays.chapterRail) rail->paint(painter, s);
        else rail->reset();
    }

    const double dpr = s.devicePixelRatio;
    // The stored images fit one pixel ratio. On a screen with another ratio both keys are reset,
    // so that each image is rendered again when it is next drawn.
    if (dpr != imageRatio_) {
        imageRatio_ = dpr;
        hudImageJump_.reset();
        badgeImageSeconds_ = -1;
    }
    // Reads announced_ and not jump_, which is already empty while the announcement fades out.
    if (s.announced && s.hudPresence > 0) {
        // The last field is set to 0 so that announcements differing only in it share one rendered
        // image.
        const ParagraphJump shown{s.announced->paragraph, s.announced->count, s.announced->up, 0};
        if (hudImageJump_ != shown) {
            auto rendered = ParagraphJumpHUD::render(shown, dpr);
            hud_ = std::move(rendered.image);
            hudCard_ = rendered.card;
            hudImageJump_ = shown;
        }
        const QPointF centre = hudPlace(s.geometry.width, s.geometry.height).center();
        // The card grows as it fades in: at a presence of 0.5 the scale is 0.94 + 0.06 × 0.5 =
        // 0.97.
        const double scale = hudScaleFrom + (1 - hudScaleFrom) * s.hudPresence;
        painter.save();
        painter.setOpacity(s.hudPresence);
        painter.translate(centre);
        painter.scale(scale, scale);
        // Puts the centre of the card, not of the image, on the origin, so the card scales about
        // its own middle.
        painter.drawImage(QPointF(-hudCard_.center().x(), -hudCard_.center().y()), hud_);
        painter.restore();
    }
    if (s.badgePresence > 0) {
        if (badgeImageSeconds_ != s.badgeSeconds) {
            badge_ = CuelineRecordingBadge::render(s.badgeSeconds, dpr);
            badgeImageSeconds_ = s.badgeSeconds;
        }
        // For a badge 30 high, place.bottom() is 50. At a presence of 0 it is drawn 50 points
        // above its place, just out of sight, and at 0.5 it is 25 above.
        const QRectF place = badgePlace(s.geometry.width, badge_.deviceIndependentSize());
        painter.save();
        painter.setOpacity(std::clamp(s.badgePresence, 0.0, 1.0));
        // It comes in from above the top edge.
        painter.drawImage(place.topLeft() - QPointF(0, (1 - s.badgePresence) * place.bottom()), badge_);
        painter.restore();
    }
    schedulePrefetch();
}

void CuelineCanvas::schedulePrefetch() {
    // At most one pass is waiting at a time, however often the canvas paints.
    if (prefetchQueued_) return;
    prefetchQueued_ = true;
    // A zero timer lets events already waiting go first. Each pass builds the scene anew, since
    // the position may have moved, and asks for another as long as prefetch() returns true. Hiding
    // the canvas ends the chain, and the next paint starts it again.
    QTimer::singleShot(0, this, [this] {
        prefetchQueued_ = false;
        if (!isVisible()) return;
        const CanvasScene s = scene();
        column_.prepare(s, settings_.fontSize(), settings_.margin(), layout_, session_.script().words());
        if (column_.prefetch(s)) schedulePrefetch();
    });
}

void CuelineCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Set before the calls below, because followRecording() and refresh() read it.
    shown_ = true;
    lines();
    // Lines laid out while the canvas was hidden were not passed on, so the session gets them
    // here.
    if (options_.navigable) session_.setDisplayLines(cache_.cached());
    startEyeLineEmphasis();
    // The announcement's wait starts again.
    if (jump_) {
        const auto run = ++jumpRun_;
        QPointer<CuelineCanvas> self(this);
        timeline_->after(jumpShownFor, [self, run] {
            if (self && self->jumpRun_ == run) self->setJump(std::nullopt);
        });
    }
    followRecording();
    refresh();
}

void CuelineCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    // The new numbers turn pending callbacks into no-ops. jump_ itself is kept, so an announcement
    // cut off by hiding is shown again with its full wait.
    ++jumpRun_;
    ++eyeLineRun_;
    setAdjustingEyeLine(false);
    followRecording();
}

void CuelineCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void CuelineCanvas::setJump(std::optional<ParagraphJump> jump) {
    // An equal jump changes nothing and does not extend the wait. A different one replaces the
    // text and starts the wait again, but assistive tools are told only when there was no
    // announcement before.
    if (jump == jump_) return;
    const bool arrives = jump && !jump_;
    jump_ = jump;
    if (jump_) announced_ = jump_;
    hudPresence_->animate(jump_ ? 1 : 0, Motion::fade());
    const auto run = ++jumpRun_;
    if (jump_) {
        QPointer<CuelineCanvas> self(this);
        timeline_->after(jumpShownFor, [self, run] {
            if (self && self->jumpRun_ == run) self->setJump(std::nullopt);
        });
    }
    emit jumpChanged();
    update();
    if (arrives) announceShown(AccessiblePart::Kind::announcement);
}

void CuelineCanvas::startEyeLineEmphasis() {
    // Each change of the eye line starts the wait again: changes at 0 and 800 ms keep the marker
    // emphasised until 2000 ms.
    const auto run = ++eyeLineRun_;
    setAdjustingEyeLine(true);
    QPointer<CuelineCanvas> self(this);
    timeline_->after(eyeLineEmphasisFor, [self, run] {
        if (self && self->eyeLineRun_ == run) self->setAdjustingEyeLine(false);
    });
}

void CuelineCanvas::setAdjustingEyeLine(bool adjusting) {
    if (adjusting == adjustingEyeLine_) return;
    adjustingEyeLine_ = adjusting;
    emphasis_->animate(adjusting ? 1 : 0, EyeLineMarker::emphasisMotion());
    emit adjustingEyeLineChanged();
    update();
}

void CuelineCanvas::followRecording() {
    const bool show = shown_ && take_.isRecording();
    // Showing, hiding and phase changes all come here, and a call that changes nothing must not
    // restart the count.
    if (show == badgeShown_) return;
    badgeShown_ = show;
    // Also taken when the badge goes, which ends the chain of ticks from its last showing.
    const auto run = ++badgeRun_;
    badgePresence_->animate(show ? 1 : 0, Motion::standard());
    if (!show) return;
    // Each arrival on screen counts from 00:00 again.
    badgeStarted_ = timeline_->uptime();
    badgeSeconds_ = 0;
    QPointer<CuelineCanvas> self(this);
    timeline_->after(badgeTick, [self, run] {
        if (self) self->tickBadge(run);
    });
    announceShown(AccessiblePart::Kind::badge);
}

void CuelineCanvas::tickBadge(std::uint64_t run) {
    if (run != badgeRun_) return;
    // Worked out from the start time rather than added up, so late ticks do not make the count
    // drift.
    badgeSeconds_ = CuelineRecordingBadge::elapsed(badgeStarted_, timeline_->uptime());
    update();
    QPointer<CuelineCanvas> self(this);
    timeline_->after(badgeTick, [self, run] {
        if (self) self->tickBadge(run);
    });
}

void CuelineCanvas::stepLines(int steps) {
    const auto& laid = lines();
    const LineStep step = CanvasSteps::lines(steps, session_.cursor(), session_.browseOrigin(), laid);
    // When the step is neither of these two kinds, the session is left alone.
    if (step.kind == LineStep::Kind::returnFromBrowsing) session_.returnFromBrowsing();
    else if (step.kind == LineStep::Kind::browse) session_.browse(step.target);
}

void CuelineCanvas::jumpParagraphs(int steps) {
    const auto& laid = lines();
    const auto target = CanvasSteps::paragraphTarget(steps, session_.cursor(), laid);
    // No target means there is no paragraph to go to, so neither the position nor the announcement
    // changes.
    if (!target) return;
    session_.seek(*target);
    session_.resumeFollowing();
    // Asks for the lines again because the two calls above can run refresh(), which may lay the
    // script out anew and leave the earlier reference out of date.
    setJump(CanvasSteps::announcement(session_.script(), *target, lines(), steps < 0, timeline_->uptime()));
}

void CuelineCanvas::jumpToChapter(const PromptChapter& chapter) {
    session_.seek(chapter.firstToken);
    session_.resumeFollowing();
}

QTransform CuelineCanvas::drawingTransform() const {
    const bool mirrored = settings_.mirrored(), flipped = settings_.flipped();
    // Mirroring maps x to width - x: on a canvas 100 wide, a point drawn at 30 appears at 70.
    // Flipping does the same with the height.
    return QTransform(mirrored ? -1 : 1, 0, 0, flipped ? -1 : 1, mirrored ? width() : 0, flipped ? height() : 0);
}

// The order of this list matters: announceShown() uses a part's index as the index of its
// accessible child. The rectangles are mapped to where the parts appear on the widget after
// mirroring and flipping.
std::vector<CuelineCanvas::AccessiblePart> CuelineCanvas::accessibleParts() {
    std::vector<AccessiblePart> parts;
    const QTransform transform = drawingTransform();
    if (jump_) {
        parts.push_back({AccessiblePart::Kind::announcement, DisplayTexts::paragraphOf(jump_->paragraph, jump_->count),
                         transform.mapRect(hudPlace(width(), height()))});
    }
    // Follows badgeShown_, not the presence, so a badge that is fading out is no longer listed.
    if (badgeShown_) {
        parts.push_back({AccessiblePart::Kind::badge, DisplayTexts::recording(),
                         transform.mapRect(badgePlace(width(), CuelineRecordingBadge::size(badgeSeconds_)))});
    }
    const CanvasScene s = scene();
    const std::array<std::pair<Slot, bool>, 2> controlled{{{Slot::browsingOverlay, s.overlays.browsingOverlay},
                                                           {Slot::chapterRail, s.overlays.chapterRail}}};
    for (const auto& [slot, visible] : controlled) {
        const auto* layer = slots_[std::size_t(slot)].get();
        if (!layer || !visible) continue;
        for (auto& control : layer->controls(s))
            parts.push_back({AccessiblePart::Kind::control, control.name, transform.mapRect(control.rect), control.press});
    }
    return parts;
}

void CuelineCanvas::announceShown(AccessiblePart::Kind kind) {
    // Building the parts takes a whole scene, which is skipped when no assistive tool is
    // listening.
    if (!QAccessible::isActive()) return;
    const auto parts = accessibleParts();
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const AccessiblePart& p) { return p.kind == kind; });
    if (part == parts.end()) return;
    if (QAccessibleInterface* child = QAccessible::queryAccessibleInterface(this)->child(int(part - parts.begin()))) {
        QAccessibleEvent shown(child, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

QPointF CuelineCanvas::drawingPoint(QPointF widgetPoint) const {
    return drawingTransform().inverted().map(widgetPoint);
}

CanvasLayer* CuelineCanvas::layerAt(QPointF point, const CanvasScene& s) {
    // The reverse of the order in paintEvent(), so where layers overlap the one drawn on top gets
    // the pointer. The browsing overlay and the rail take part only while the scene has them
    // visible.
    const std::array<std::pair<Slot, bool>, 3> topFirst{{{Slot::chapterRail, s.overlays.chapterRail},
                                                         {Slot::browsingOverlay, s.overlays.browsingOverlay},
                                                         {Slot::takeOverlay, true}}};
    for (const auto& [slot, visible] : topFirst) {
        auto* layer = slots_[std::size_t(slot)].get();
        if (layer && visible && layer->hitTest(point, s)) return layer;
    }
    return nullptr;
}

void CuelineCanvas::mousePressEvent(QMouseEvent* event) {
    const CanvasScene s = scene();
    const QPointF at = drawingPoint(event->position());
    // The layer pressed here gets the moves and the release that follow, even when the pointer
    // leaves it. A press on no layer is ignored, which lets Qt offer it to the parent widget.
    pressed_ = layerAt(at, s);
    if (pressed_) pressed_->pointerPressed(at, s);
    else event->ignore();
}

void CuelineCanvas::mouseMoveEvent(QMouseEvent* event) {
    const CanvasScene s = scene();
    const QPointF at = drawingPoint(event->position());
    if (pressed_) {
        pressed_->pointerMoved(at, s);
        return;
    }
    auto* over = layerAt(at, s);
    // The old layer is told before the new one hears of the pointer, so two layers are not hovered
    // at once.
    if (hovered_ && hovered_ != over) hovered_->pointerLeft();
    hovered_ = over;
    if (over) over->pointerMoved(at, s);
}

void CuelineCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return event->ignore();
    const CanvasScene s = scene();
    auto* layer = pressed_;
    // Cleared before the layer acts, because its action can lead back into the canvas, which
    // should then find no press under way.
    pressed_ = nullptr;
    layer->pointerReleased(drawingPoint(event->position()), s);
}

void CuelineCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hovered_) hovered_->pointerLeft();
    hovered_ = nullptr;
}

}  // namespace quillaro
