/*
 * Lays the panel's rows out as a card and keeps them in step with the session, the take and the
 * settings. Their signals and a one-second tick lead to evaluate(), which gets one result from
 * PanelRules and hands its parts to the rows. The dim_ value then decides how the card is shown:
 * at zero its widgets are live, above zero they are hidden and the view paints a picture of them,
 * shrunk toward the bottom right corner. While the picture stands in, the view takes the mouse
 * itself and passes a press on to the control it was aimed at.
 */
#include "quillaro/display/ControllerPanelView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "PanelCardFrame.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelChapterSwitch.h"
#include "quillaro/display/PanelControls.h"
#include "quillaro/display/PanelOptions.h"
#include "quillaro/display/PanelProgress.h"
#include "quillaro/display/PanelSavedRow.h"
#include "quillaro/display/PanelStatusHeader.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/WindowChrome.h"

namespace quillaro {

namespace {

constexpr int inner = ControllerPanelView::cardWidth - 2 * ControllerPanelView::padding;

}  // namespace

ControllerPanelView::ControllerPanelView(CuelineSession& session, TakeStatus& take, CuelineSettings& settings,
                                         PanelActions actions, Services services, QWidget* parent)
    : QWidget(parent), session_(session), take_(&take), settings_(settings), actions_(std::move(actions)),
      services_(std::move(services)), palette_(settings.theme()), lastPhase_(take.phase()), dim_(this),
      optionsShown_(this) {
    // A caller may leave either service empty. evaluate() and tick() use them without a check, so
    // they are filled in before the first call.
    if (!services_.timeline) services_.timeline = Timeline::system();
    if (!services_.clock) services_.clock = SystemClock::shared();
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);

    card_ = new PanelCardFrame(palette_, this);
    card_->setAccessibleName(DisplayTexts::panelTitle());
    // Through this filter the view learns that the card's layout has changed and that the pointer
    // has entered or left the card.
    card_->installEventFilter(this);
    header_ = new PanelStatusHeader(status_, palette_);
    progress_ = new PanelProgress(palette_, [this](const PromptChapter& chapter) {
        session_.seek(chapter.firstToken);
        session_.resumeFollowing();
    });
    options_ = new PanelOptions(settings, palette_);
    // The optionsShown_ handler below casts the options' effect to this type, so another kind of
    // effect must not take its place.
    options_->setGraphicsEffect(new QGraphicsOpacityEffect(options_));
    options_->hide();
    controls_ = new PanelControls(status_, actions_, palette_, [this] {
        withMotion(Motion::standard(), [this] { setShowOptions(!showOptions_); });
    });
    saved_ = new PanelSavedRow(palette_, [this] {
        if (savedTake_ && services_.reveal) services_.reveal(*savedTake_);
    });
    saved_->hide();
    hint_ = new FittingLabel(DisplayTexts::keyboardHint(), 11.5, palette_.secondaryText);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    // The view sets the card's size from its height for the card's width.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    for (QWidget* row : std::initializer_list<QWidget*>{header_, progress_, options_, controls_, saved_, hint_})
        column->addWidget(row);

    // The header moves the panel: its drag area reaches the card's top, left and right edges.
    drag_ = new WindowDragArea([](QWidget* window) { ControllerPanel::rememberOrigin(window); }, card_);
    drag_->raise();

    connect(&optionsShown_, &MotionValue::valueChanged, this, [this](double shown) {
        static_cast<QGraphicsOpacityEffect*>(options_->graphicsEffect())->setOpacity(shown);
        // The options stay visible while they fade and are hidden once nothing of them shows. The
        // showOptions_ test keeps a fade-in that starts from 0 from hiding them again.
        if (shown <= 0 && !showOptions_) options_->hide();
    });
    connect(&dim_, &MotionValue::valueChanged, this, [this] { showDimming(); });

    connect(&take, &TakeStatus::phaseChanged, this, [this] { takeChanged(); });
    connect(&take, &TakeStatus::startedAtChanged, this, [this] { evaluate(); });
    for (auto signal : {&CuelineSession::phaseChanged, &CuelineSession::scriptChanged, &CuelineSession::chapterChanged,
                        &CuelineSession::cursorChanged, &CuelineSession::displayLinesChanged})
        connect(&session, signal, this, [this] { evaluate(); });
    connect(&settings, &CuelineSettings::themeChanged, this, [this] { evaluate(); });

    // Comes first because it sets status_, which the dimming rule on the next line reads. The jump
    // then puts the card at its end state, so the panel does not open in the middle of a fade.
    evaluate();
    dim_.jump(PanelRules::dims(status_, hovering_) ? 1 : 0);
    resize(sizeHint());
    tick();
}

ControllerPanelView::~ControllerPanelView() = default;

QWidget* ControllerPanelView::card() const { return card_; }

QSize ControllerPanelView::sizeHint() const { return {380, 700}; }

void ControllerPanelView::setShowOptions(bool shown) {
    if (shown == showOptions_) return;
    showOptions_ = shown;
    controls_->setShowOptions(shown);
    // Shown before the fade starts, or there would be nothing to see fading in. On the way out the
    // optionsShown_ handler does the hiding.
    if (shown) options_->show();
    optionsShown_.animate(shown ? 1 : 0, Motion::fast());
}

void ControllerPanelView::takeChanged() {
    if (!take_) return;
    // The rule needs the phase before and after the change, so lastPhase_ is moved on only once it
    // has been asked. evaluate() comes last because it reads savedTake_.
    savedTake_ = PanelRules::savedTake(lastPhase_, take_->phase(), savedTake_, take_->lastSaved());
    lastPhase_ = take_->phase();
    evaluate();
}

void ControllerPanelView::evaluate() {
    if (!take_) return;
    const auto card = PanelRules::PanelCard::evaluate({
        .take = take_->phase(),
        .startedAt = take_->startedAt(),
        .session = session_.phase(),
        .script = session_.script(),
        .cursor = session_.cursor(),
        .lines = session_.displayLines(),
        .focus = session_.chapter(),
        .theme = settings_.theme(),
        .now = services_.clock->wallNow(),
        .hovering = hovering_,
        .barWidth = inner,
    });
    // The rows are recoloured only when the palette differs, not on each tick. The switch may not
    // have been built yet, so it alone is checked for null.
    if (card.palette != palette_) {
        palette_ = card.palette;
        card_->setPalette(palette_);
        header_->setPalette(palette_);
        progress_->setPalette(palette_);
        options_->setPalette(palette_);
        controls_->setPalette(palette_);
        saved_->setPalette(palette_);
        hint_->setColour(palette_.secondaryText);
        if (switch_) switch_->setPalette(palette_);
    }
    status_ = card.status;
    header_->setStatus(status_);
    controls_->setStatus(status_);

    if (card.chapterSwitch) {
        // Built the first time it is needed, placed right under the header, and from then on only
        // shown or hidden. The session must have a chapter whenever card.chapterSwitch is true, as
        // it is dereferenced here without a check.
        if (!switch_) {
            switch_ = new PanelChapterSwitch(*session_.chapter(), palette_, [this](int chapter) { recordChapter(chapter); });
            static_cast<QVBoxLayout*>(card_->layout())->insertWidget(1, switch_);
        }
        switch_->setFocus(*session_.chapter());
    }
    if (switch_) switch_->setVisible(card.chapterSwitch);

    progress_->display(card.progress, card.chapters, session_.cursor(), card.tokenCount);
    // Offered only while the take's file is there, not once it went to the Trash.
    const bool saved = PanelRules::showsSavedRow(savedTake_, status_) && std::filesystem::exists(*savedTake_);
    if (saved) saved_->setRecording(*savedTake_);
    saved_->setVisible(saved);

    // Starts the fade toward the new state. The picture is then taken again, because the rows may
    // have changed while the card is hidden.
    dim_.animate(card.dims ? 1 : 0, Motion::standard());
    regrab();
}

// A card that is showing paints itself and needs no picture. For a hidden one the layout is
// activated first, so that the picture has the rows at their new sizes.
void ControllerPanelView::regrab() {
    if (!card_->isHidden()) return;
    card_->layout()->activate();
    picture_ = card_->grab();
    update();
}

void ControllerPanelView::recordChapter(int chapter) {
    // Asked again: the take may have stopped, or the focus gone, since the switch was drawn.
    if (!take_ || !PanelRules::showsChapterSwitch(take_->phase(), session_.chapter())) return;
    auto restarted = take_->restart(chapter);
}

// Each call sets one timer, and its callback evaluates and sets the next, so elapsed time and the
// saved file's presence are looked at again even when no signal comes. The guarded pointer ends
// the chain when the view is gone.
void ControllerPanelView::tick() {
    const QPointer<ControllerPanelView> self(this);
    services_.timeline->after(std::chrono::seconds(1), [self] {
        if (!self) return;
        self->evaluate();
        self->tick();
    });
}

void ControllerPanelView::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    // Uses the status from the last evaluate(), so the card starts to wake at once instead of at
    // the next tick.
    dim_.animate(PanelRules::dims(status_, hovering_) ? 1 : 0, Motion::standard());
}

QRect ControllerPanelView::cardFrame() const { return card_->geometry(); }

// The card shrinks toward its bottom right corner. QRect::bottomRight() lies one pixel inside the
// true corner, hence the added point: a 300 by 200 frame at 10, 10 has its corner at 310, 210, and
// at a scale of 0.5 it is drawn 150 by 100 at 160, 110.
QRectF ControllerPanelView::drawnCard() const {
    const auto look = PanelRules::CardLook::at(dim_.value());
    const QRect frame = card_->geometry();
    const QPointF corner = frame.bottomRight() + QPointF(1, 1);
    const QSizeF size = QSizeF(frame.size()) * look.scale;
    return {corner - QPointF(size.width(), size.height()), size};
}

QRect ControllerPanelView::cardArea() const { return drawnCard().toAlignedRect(); }

QRect ControllerPanelView::wakeArea() const { return cardFrame().united(cardArea()); }

void ControllerPanelView::showDimming() {
    // Qt Widgets cannot scale a widget tree: while the card is shrunk or faded its widgets are
    // hidden, and the view draws a picture of them in their place, so the pointer reaches the
    // view wherever the card is drawn.
    const bool pictured = dim_.value() > 0;
    // The picture is taken as the card gives way to it, and dropped when the card returns. Later
    // steps of the same fade reuse it.
    if (pictured && card_->isVisible()) {
        picture_ = card_->grab();
        card_->hide();
    } else if (!pictured && card_->isHidden()) {
        card_->show();
        picture_ = QPixmap();
    }
    update();
    // Compared in whole pixels, so a step that alters just the opacity does not make the listener
    // reshape its window.
    if (cardArea() != shownArea_) {
        shownArea_ = cardArea();
        emit cardAreaChanged();
    }
}

void ControllerPanelView::layoutCard() {
    auto* column = card_->layout();
    column->activate();
    const int forWidth = column->totalHeightForWidth(cardWidth);
    // A layout whose height does not depend on its width gives no positive height here, so its
    // size hint is used instead. The card is then placed from the view's bottom right corner, and
    // a taller card grows upward.
    const int height = forWidth > 0 ? forWidth : column->totalSizeHint().height();
    card_->setGeometry(width() - margin - cardWidth, this->height() - margin - height, cardWidth, height);
    const QRect header = header_->geometry();
    // QRect::bottom() is the last row inside, hence the 1. A header at y = 14 that is 40 high has
    // its bottom at 53, which makes the drag area 60 high, 6 past the header's end.
    drag_->setGeometry(0, 0, cardWidth, header.bottom() + 1 + 6);
    regrab();
    showDimming();
}

bool ControllerPanelView::event(QEvent* event) {
    if (event->type() == QEvent::Leave) setHovering(false);
    return QWidget::event(event);
}

bool ControllerPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        switch (event->type()) {
        case QEvent::LayoutRequest: layoutCard(); break;
        case QEvent::Enter: setHovering(true); break;
        // Leaving the card does not mean leaving the area that keeps it awake, and hiding the card
        // can also send this event, so the pointer's position decides.
        case QEvent::Leave: setHovering(wakeArea().contains(mapFromGlobal(QCursor::pos()))); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ControllerPanelView::mouseMoveEvent(QMouseEvent* event) {
    setHovering(wakeArea().contains(event->position().toPoint()));
    if (pressed_) {
        forward(*event);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ControllerPanelView::mousePressEvent(QMouseEvent* event) {
    // A press on the picture of a card still growing goes where it was aimed: the card comes to
    // its full size at once and the control laid out under the pointer takes the press.
    if (card_->isHidden() && wakeArea().contains(event->position().toPoint())) {
        setHovering(true);
        // Jumping to 0 runs showDimming(), which shows the card again. childAt() finds only
        // visible children, so this must come before it.
        dim_.jump(0);
        pressed_ = card_->childAt(card_->mapFrom(this, event->position().toPoint()));
        if (!pressed_) pressed_ = card_;
        forward(*event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void ControllerPanelView::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_) {
        // Qt keeps sending the mouse to the view that took the press, so the moves and the release
        // have to be passed on by hand until the button is up.
        forward(*event);
        pressed_.clear();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ControllerPanelView::forward(const QMouseEvent& event) {
    // Only the local position is mapped to the control. The scene and global positions are passed
    // on as they came.
    QMouseEvent copy(event.type(), pressed_->mapFrom(this, event.position()), event.scenePosition(),
                     event.globalPosition(), event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
    QCoreApplication::sendEvent(pressed_, &copy);
}

void ControllerPanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCard();
}

void ControllerPanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto look = PanelRules::CardLook::at(dim_.value());
    const QRectF area = drawnCard();
    paintCardShadow(p, area, PanelCardFrame::radius, look);
    // The shadow above is painted around the live card and the picture alike; the picture itself
    // is drawn only while the widgets are hidden.
    if (card_->isHidden() && !picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(look.opacity);
        p.drawPixmap(area, picture_, QRectF(picture_.rect()));
    }
}

}  // namespace quillaro
