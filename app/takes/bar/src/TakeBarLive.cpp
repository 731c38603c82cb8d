/*
 * Shows the bar while a take or a practice reading runs: status, clock, level bars, reading
 * position and the buttons. State reaches it in two ways. Values handed to setValues() go through
 * apply(), which sets texts, slots, glow and clock and ends with refresh(). Signals from the
 * session and the take controller call refresh() directly, which rereads progress, chapters,
 * speech and the preview state. The glow lies outside the layout, so the bar moves it whenever the
 * stop button may have moved.
 */
#include "quillaro/takes/TakeBarLive.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "TakeBarColours.h"
#include "quillaro/camera/LevelBars.h"
#include "quillaro/core/ReadingProgress.h"
#include "quillaro/display/ChapterBar.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/takes/TakeBarButton.h"
#include "quillaro/takes/RecordingTimer.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

namespace {
// How long the dot stays bright or dim; a full cycle takes 1.2 seconds.
constexpr auto blinkPeriod = std::chrono::milliseconds(600);
const std::vector<double> levelHeights{10, 18, 22, 14, 8};

class Dot : public QWidget {
public:
    Dot(QColor colour, int size, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor colour_;
};

// A plain QWidget paints no background of its own, so the line is its palette's Window colour,
// filled in automatically. Resolving the colour once is enough, because whiteTrack has the same
// value in both appearances.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 24);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, TakeBarColours::whiteTrack.resolved());
    line->setPalette(pal);
    return line;
}
}  // namespace

BlinkingDot::BlinkingDot(std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent), timeline_(timeline ? std::move(timeline) : Timeline::system()) {
    setFixedSize(9, 9);
}

BlinkingDot::~BlinkingDot() = default;

// Each showing starts bright and takes a new blink number, so a callback left from an earlier
// showing no longer matches. With reduced motion nothing is scheduled and the dot stays bright.
void BlinkingDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    dim_ = false;
    ++blinks_;
    if (!KitAppearance::shared().reduceMotion()) schedule();
}

// Ends the running chain: its pending callback finds a different number and returns without
// scheduling another.
void BlinkingDot::hideEvent(QHideEvent* event) {
    ++blinks_;
    QWidget::hideEvent(event);
}

// Each callback schedules the next, making one chain per showing. If the dot is shown, hidden and
// shown again within 600 ms, the number goes from 1 to 3: the callback holding 1 stops and the one
// holding 3 goes on. Without that check both would toggle the dot. The QPointer covers a callback
// that fires after the widget is gone.
void BlinkingDot::schedule() {
    QPointer<BlinkingDot> self(this);
    const std::uint64_t blink = blinks_;
    timeline_->after(blinkPeriod, [self, blink] {
        if (!self || self->blinks_ != blink) return;
        self->dim_ = !self->dim_;
        self->update();
        self->schedule();
    });
}

void BlinkingDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(KitPaint::faded(AppPalette::red.colour(), dim_ ? 0.3 : 1.0));
    p.drawEllipse(QRectF(rect()));
}

EndOfScriptGlow::EndOfScriptGlow(QWidget* parent) : QWidget(parent), out_(this) {
    // The glow overlaps the stop button, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void EndOfScriptGlow::setActive(bool active) {
    // apply() calls this on each change of values; returning early keeps a running pulse from
    // starting over.
    if (active == active_) return;
    active_ = active;
    setVisible(active);
    if (active) {
        out_.jump(0);
        out_.startRepeating(Motion::pulse());
    } else {
        out_.stop();
        out_.jump(0);
    }
}

// Nine points larger than the button on each side, the room the ring needs to spread, and raised
// so that the button does not cover it.
void EndOfScriptGlow::follow(const QRect& button) { setGeometry(button.adjusted(-9, -9, 9, 9)); raise(); }

void EndOfScriptGlow::paintEvent(QPaintEvent*) {
    if (!active_ || KitAppearance::shared().reduceMotion()) return;
    // As t goes from 0 to 1 the ring spreads and fades: at 0 the inset is 9 and the opacity 0.55,
    // at 0.5 they are 4.5 and 0.275, and at 1 nothing is drawn. The extra 1 in the inset leaves
    // room for half of the 2-wide pen.
    const double t = out_.value();
    const double opacity = 0.55 * (1 - t);
    if (opacity <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From the button's edge out to 9 points beyond it.
    const double inset = 9 * (1 - t);
    const QRectF ring = QRectF(rect()).adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1);
    p.setPen(QPen(QColor(255, 255, 255, qRound(255 * opacity)), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
}

TakeBarLive::TakeBarLive(TakeActions actions, Values values, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), values_(values) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 8, 0);
    row->setSpacing(14);

    statusBox_ = new QWidget(this);
    auto* status = new QHBoxLayout(statusBox_);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    dot_ = new BlinkingDot(actions_.timeline, statusBox_);
    greenDot_ = new Dot(AppPalette::green.colour(), 8, statusBox_);
    status_ = new KitLabel(QString(), KitFonts::system(13, QFont::Bold), TakeBarColours::white, KitLabel::Lines::one,
                           statusBox_);
    status->addWidget(dot_);
    status->addWidget(greenDot_);
    status->addWidget(status_);
    row->addWidget(statusBox_);

    levels_ = new LevelBars(levelHeights, actions_.timeline, this);
    row->addWidget(levels_);
    row->addWidget(divider(this));

    auto* progress = new QWidget(this);
    progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(progress);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addStretch(1);
    position_ = new KitLabel(QString(), KitFonts::monospacedDigits(12), TakeBarColours::whiteSoft,
                             KitLabel::Lines::cut, progress);
    column->addWidget(position_);
    // The part of the script read, as a white line over a faint track.
    line_ = new ProgressLine(TakeBarColours::whiteTrack, TakeBarColours::white, 3, progress);
    column->addWidget(line_);
    chapters_ = new ChapterBar(TakeBarColours::whiteTrack, TakeBarColours::white, 3,
                               [this](const PromptChapter& c) { jump(c); }, progress);
    column->addWidget(chapters_);
    column->addStretch(1);
    row->addWidget(progress, 1);

    // The button callbacks below capture these raw pointers, so the controller and the session
    // must exist for as long as the buttons can be pressed.
    TakeController* take = actions_.take;
    CuelineSession* session = actions_.session;
    preview_ = new TakeBarButton(TakeBarButton::Style::live, [take] { take->togglePreview(); }, this);
    top_ = new TakeBarButton(TakeBarButton::Style::live, [session] { session->restart(); }, this);
    top_->setSymbol(Symbol("arrow.up"));
    top_->setToolTip(TakeBarRules::backToTopHelp());
    top_->setAccessibleName(QStringLiteral("Back to the top of the script"));
    stop_ = new TakeBarButton(TakeBarButton::Style::liveProminent, [this] { stop(); }, this);
    stop_->setSymbol(Symbol("stop.fill"));
    row->addWidget(preview_);
    row->addWidget(top_);
    row->addWidget(stop_);
    glow_ = new EndOfScriptGlow(this);

    connect(session, &CuelineSession::cursorChanged, this, &TakeBarLive::refresh);
    connect(session, &CuelineSession::scriptChanged, this, &TakeBarLive::refresh);
    connect(session, &CuelineSession::displayLinesChanged, this, &TakeBarLive::refresh);
    connect(session, &CuelineSession::chapterChanged, this, &TakeBarLive::refresh);
    connect(session, &CuelineSession::isSpeakingChanged, this, &TakeBarLive::refresh);
    connect(take, &TakeController::previewHiddenChanged, this, &TakeBarLive::refresh);
    // Comes last because it touches the children made above, the glow included.
    apply();
}

TakeBarLive::~TakeBarLive() = default;

void TakeBarLive::setValues(Values values) {
    if (values == values_) return;
    values_ = values;
    apply();
}

void TakeBarLive::apply() {
    const TakeBarRules::LiveTexts t = texts();
    dot_->setVisible(values_.recording);
    greenDot_->setVisible(!values_.recording);
    status_->setText(t.status);
    status_->setTextFont(KitFonts::system(13, values_.recording ? QFont::Bold : QFont::DemiBold));
    statusBox_->setToolTip(t.statusHelp);
    const TakeBarRules::LiveSlots shown = TakeBarRules::liveSlots(values_.density);
    levels_->setVisible(shown.levelBars);
    position_->setVisible(shown.positionLabel);
    preview_->setVisible(t.showsPreviewToggle);
    stop_->setTitle(t.stopTitle);
    stop_->setToolTip(t.stopHelp);
    glow_->setActive(values_.finished);
    followClock();
    refresh();
}

void TakeBarLive::followClock() {
    // The clock counts from the take's start; a new start makes a new clock.
    const bool shows = texts().showsClock;
    // The old clock goes when it should no longer show or when the start differs; deleting the
    // widget also takes it out of its layout. With an unchanged start the running clock is kept,
    // so apply() can call this each time.
    if (clock_ && (!shows || clockSince_ != values_.startedAt)) {
        delete clock_;
        clock_ = nullptr;
    }
    if (!shows || clock_) return;
    clockSince_ = values_.startedAt;
    clock_ = new RecordingTimer(values_.startedAt, actions_.timeline ? actions_.timeline : Timeline::system(),
                                actions_.clock ? actions_.clock : SystemClock::shared(), statusBox_);
    clock_->setColour(TakeBarColours::white);
    statusBox_->layout()->addWidget(clock_);
}

void TakeBarLive::jump(const PromptChapter& chapter) {
    // The cursor is moved first, so that following resumes from the chapter's first token.
    actions_.session->seek(chapter.firstToken);
    actions_.session->resumeFollowing();
}

void TakeBarLive::refresh() {
    const CuelineSession& session = *actions_.session;
    const ReadingProgress progress(session.script(), session.cursor(), session.displayLines());
    position_->setText(QString::fromStdString(progress.label()));
    // Set even while the line is hidden, so that it is right when the chapter bar gives way to it.
    line_->setFraction(progress.fraction);
    // One chapter followed, or fewer than two: the line.
    std::vector<PromptChapter> chapters;
    if (!session.chapter()) chapters = PromptChapters::chapters(session.script(), session.displayLines());
    const bool bar = chapters.size() >= 2;
    line_->setVisible(!bar);
    chapters_->setVisible(bar);
    // The list is handed over only when it differs from the one the bar holds; a plain cursor move
    // just updates the cursor.
    if (bar && chapters != chapters_->chapters())
        chapters_->setChapters(std::move(chapters), session.cursor(), int(session.script().tokens().size()));
    else if (bar)
        chapters_->setCursor(session.cursor());
    levels_->setActive(session.isSpeaking());
    const bool hidden = actions_.take->previewHidden();
    preview_->setSymbol(hidden ? Symbol("video.slash") : Symbol("video"));
    preview_->setToolTip(hidden ? QStringLiteral("Show the camera preview")
                                : QStringLiteral("Hide the camera preview — the take keeps recording"));
    preview_->setAccessibleName(hidden ? QStringLiteral("Show the camera preview")
                                       : QStringLiteral("Hide the camera preview"));
}

// A running take goes through the controller's toggle(); in any other phase, as when practising,
// the session is stopped directly.
void TakeBarLive::stop() {
    if (std::holds_alternative<take_phase::Running>(actions_.take->phase()))
        actions_.take->toggle();
    else
        actions_.session->stop();
}

void TakeBarLive::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    glow_->follow(stop_->geometry());
}

bool TakeBarLive::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A layout pass can shift the stop button without resizing the bar, for example when its title
    // changes from "Stop & save" to "Stop". The geometry is read after the event has been handled,
    // so the glow gets the new place.
    if (event->type() == QEvent::LayoutRequest) glow_->follow(stop_->geometry());
    return handled;
}

}  // namespace quillaro
