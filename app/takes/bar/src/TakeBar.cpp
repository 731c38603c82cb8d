#include "quillaro/takes/TakeBar.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "quillaro/takes/FirstTakeCard.h"
#include "quillaro/takes/FloatingPlate.h"
#include "quillaro/takes/TakeAnnouncer.h"
#include "quillaro/takes/TakeBarCountdown.h"
#include "quillaro/takes/TakeBarLive.h"
#include "quillaro/takes/TakeBarRest.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeNotice.h"

namespace quillaro {

using TakeBarRules::Key;
using TakeBarRules::KeyAction;

namespace {
constexpr FloatingPlate::Shadow capsuleShadow{20, 12};
// How far below its place the first-take card comes in from.
constexpr double cardRise = 18;

// The opacity of a widget fading in or out through its effect; none for a widget drawn straight.
void setFade(QWidget* widget, double opacity) {
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        fade->setOpacity(std::clamp(opacity, 0.0, 1.0));
}
}

TakeBar::TakeBar(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), width_(this), stageIn_(this, 1), cardIn_(this, 0) {
    setObjectName(QStringLiteral("takeBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    announcer_ = new TakeAnnouncer({in_.actions.take, in_.recorder, in_.actions.settings, in_.actions.timeline,
                                    in_.actions.analytics},
                                   this);
    connect(announcer_, &TakeAnnouncer::savedChanged, this, &TakeBar::followMessages);
    connect(announcer_, &TakeAnnouncer::firstTakeChanged, this, &TakeBar::followMessages);
    connect(announcer_, &TakeAnnouncer::burstStarted, this, [this] {
        if (burst_) burst_->setStartedAt(announcer_->burstAt());
    });
    connect(&cardIn_, &MotionValue::valueChanged, this, [this](double in) {
        if (card_) setFade(card_, in);
        // Gone: the card leaves, and the notice may speak again.
        if (in <= 0 && cardIn_.target() <= 0 && card_) {
            card_->deleteLater();
            card_ = nullptr;
            followMessages();
        }
        placeMessages();
    });
    if (in_.store) {
        connect(in_.store, &LibraryStore::selectionChanged, this, &TakeBar::followMessages);
        connect(in_.store, &LibraryStore::recordingsChanged, this, &TakeBar::followMessages);
    }
    connect(in_.actions.settings, &CuelineSettings::recordingsFolderChanged, this, &TakeBar::followMessages);
    CuelineSession* session = in_.actions.session;
    TakeController* take = in_.actions.take;
    connect(take, &TakeStatus::phaseChanged, this, &TakeBar::follow);
    connect(take, &TakeController::startedAtChanged, this, &TakeBar::follow);
    connect(session, &CuelineSession::phaseChanged, this, &TakeBar::follow);
    connect(session, &CuelineSession::isStartingChanged, this, &TakeBar::follow);
    connect(session, &CuelineSession::cursorChanged, this, &TakeBar::follow);
    connect(session, &CuelineSession::scriptChanged, this, &TakeBar::follow);
    connect(in_.actions.settings, &CuelineSettings::recordingModeChanged, this, &TakeBar::follow);
    connect(in_.actions.settings, &CuelineSettings::phoneCameraIDChanged, this, &TakeBar::follow);
    connect(&width_, &MotionValue::valueChanged, this, [this] { relayout(); });
    connect(&stageIn_, &MotionValue::valueChanged, this, &TakeBar::followStageChange);
    follow();
}

TakeBar::~TakeBar() {
    // The messages live beside the bar in its parent, and go with it.
    delete notice_;
    delete card_;
    delete burst_;
}

TakeBarRest* TakeBar::rest() const { return rest_; }
TakeBarCountdown* TakeBar::countdown() const { return countdown_; }
TakeBarLive* TakeBar::live() const { return live_; }
TakeNotice* TakeBar::notice() const { return notice_; }
FirstTakeCard* TakeBar::firstTakeCard() const { return card_; }
ConfettiBurst* TakeBar::burst() const { return burst_; }

TakeBarMode TakeBar::mode() const { return in_.actions.take->barMode(*in_.actions.session); }

void TakeBar::installKeys(QWidget* window) {
    auto bind = [this, window](QKeySequence keys, Key key) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, key] { press(key); });
        window->addAction(action);
        return action;
    };
    record_ = bind(QKeySequence(Qt::CTRL | Qt::Key_R), Key::record);
    top_ = bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), Key::top);
    escape_ = bind(QKeySequence(Qt::Key_Escape), Key::escape);
    follow();
}

QAction* TakeBar::keyAction(Key key) const {
    switch (key) {
        case Key::record: return record_;
        case Key::top: return top_;
        case Key::escape: return escape_;
    }
    return nullptr;
}

void TakeBar::press(Key key) {
    const TakeActions& a = in_.actions;
    switch (TakeBarRules::keyAction(key, mode())) {
        case KeyAction::record: recordWholeScript(a); break;
        case KeyAction::stop:
            if (key == Key::escape && !(in_.escapeStopsLive && in_.escapeStopsLive())) break;
            if (live_) live_->stop();
            break;
        case KeyAction::top: a.session->restart(); break;
        case KeyAction::cancel: a.stop(); break;
        case KeyAction::none: break;
    }
}

void TakeBar::follow() {
    const TakeBarMode m = mode();
    const int s = TakeBarRules::stage(m);
    // Preparing and counting down are two stages: the countdown view is made anew between them.
    if (s != shownStage_) rebuild(s);
    const TakeBarLayout l = layout();
    if (rest_) rest_->setDensity(l.density);
    if (countdown_) {
        if (const auto* c = std::get_if<TakeBarMode::CountingDown>(&m.value)) countdown_->setRemaining(c->seconds);
    }
    // Asked once: the bar follows every word the reading moves on.
    const bool finished = TakeBarRules::isLive(m) && in_.finished && in_.finished(true);
    if (live_) {
        TakeBarLive::Values v;
        v.recording = std::holds_alternative<TakeBarMode::Recording>(m.value);
        v.startedAt = in_.actions.take->startedAt();
        v.recordingMode = in_.actions.settings->effectiveRecordingMode();
        v.density = l.density;
        v.finished = finished;
        live_->setValues(v);
    }
    announcer_->follow(s != 0, finished);
    // Escape reaches other widgets while nothing starts or runs.
    if (escape_) escape_->setEnabled(TakeBarRules::keyAction(Key::escape, m) != KeyAction::none);
    const double target = contentWidth();
    if (appeared_ && isVisible())
        width_.animate(target, Motion::standard());
    else
        width_.jump(target);
    relayout();
}

void TakeBar::rebuild(int stage) {
    shownStage_ = stage;
    // The old stage leaves as a picture growing to 1.04 as it fades; the new one fades in.
    const bool animated = content_ && appeared_ && isVisible();
    leaving_ = animated ? content_->grab() : QPixmap();
    if (animated) leavingRect_ = QRectF(content_->geometry());
    // Later, not now: the old stage's button may be the one being clicked.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = nullptr;
    const TakeBarMode m = mode();
    const TakeBarLayout l = layout();
    switch (stage) {
        case 0: content_ = new TakeBarRest(in_.actions, in_.claps, l.density, this); break;
        case 1: content_ = new TakeBarCountdown(std::nullopt, [a = in_.actions] { a.stop(); }, this); break;
        case 2: {
            const auto* c = std::get_if<TakeBarMode::CountingDown>(&m.value);
            content_ = new TakeBarCountdown(c ? c->seconds : 5, [a = in_.actions] { a.stop(); }, this);
            break;
        }
        default: content_ = new TakeBarLive(in_.actions, {}, this); break;
    }
    // A stage that changes its own size (a chevron or the ear shown, a longer title) is fitted
    // again at once.
    content_->installEventFilter(this);
    rest_ = qobject_cast<TakeBarRest*>(content_);
    countdown_ = qobject_cast<TakeBarCountdown*>(content_);
    live_ = qobject_cast<TakeBarLive*>(content_);
    if (animated) {
        auto* fade = new QGraphicsOpacityEffect(content_);
        fade->setOpacity(0);
        content_->setGraphicsEffect(fade);
        stageIn_.jump(0);
        stageIn_.animate(1, Motion::standard());
    } else {
        stageIn_.jump(1);
    }
    content_->show();
}

void TakeBar::followStageChange(double in) {
    if (content_) setFade(content_, in);
    if (in >= 1 && stageIn_.target() >= 1) {
        // In place: the content draws straight again, with nothing over it.
        if (content_) content_->setGraphicsEffect(nullptr);
        leaving_ = QPixmap();
    }
    update();
}

int TakeBar::contentWidth() const {
    // At rest the capsule is as wide as its content; else as the layout says.
    if (rest_) return rest_->sizeHint().width();
    return int(layout().width);
}

double TakeBar::capsuleWidth() const {
    return rest_ ? std::max(width_.value(), double(rest_->sizeHint().width())) : width_.value();
}

QRectF TakeBar::capsule() const {
    const double w = capsuleWidth();
    return {(width() - w) / 2.0, double(shadowMargin), w, double(height)};
}

void TakeBar::placeIn(const QRect& area) {
    area_ = area;
    room_ = area.width();
    makeMessages();
    follow();
    // A new room is taken at once: as the window is resized the bar keeps inside the page,
    // never wider than it for the length of a motion.
    width_.jump(contentWidth());
    relayout();
}

int TakeBar::takeCount() const {
    if (!in_.store) return 0;
    return TakeBarRules::takeCount(in_.store->selectedItem(), in_.store->recordings());
}

void TakeBar::makeMessages() {
    QWidget* host = parentWidget();
    if (!host || burst_) return;
    if (in_.recorder) {
        notice_ = new TakeNotice(*in_.actions.take, FileReveal(), host);
        connect(notice_, &TakeNotice::presenceChanged, this, &TakeBar::placeMessages);
    }
    burst_ = new ConfettiBurst(in_.actions.timeline, host);
    followMessages();
}

void TakeBar::followMessages() {
    const std::optional<std::filesystem::path>& first = announcer_->firstTake();
    if (first && (!card_ || card_->recording() != *first)) {
        if (card_) card_->deleteLater();
        card_ = new FirstTakeCard(*first, [this] { announcer_->dismissFirstTake(); }, parentWidget());
        auto* fade = new QGraphicsOpacityEffect(card_);
        fade->setOpacity(cardIn_.value());
        card_->setGraphicsEffect(fade);
        card_->show();
        cardIn_.animate(1, Motion::bouncy());
    } else if (!first && card_ && cardIn_.target() > 0) {
        cardIn_.animate(0, Motion::fade());
    }
    if (notice_) {
        notice_->setTakeCount(takeCount());
        notice_->setFolder(in_.actions.settings->recordingsFolder());
        // While the card is up the notice is not shown at all.
        notice_->setSaved(card_ ? std::nullopt : announcer_->saved());
        if (card_) notice_->hide();
    }
    placeMessages();
}

void TakeBar::placeMessages() {
    if (!area_.isValid()) return;
    // The capsule's top edge, in the parent.
    const QPointF top = mapToParent(capsule().topLeft().toPoint()) + QPointF(capsule().width() / 2, 0);
    const double slotBottom = top.y() - messageSpacing;
    // A message's plate centred over the capsule, its bottom on the slot's, lower by `rise` while it
    // is not yet (or no longer) in place.
    const auto placeMessage = [&](QWidget* message, const QRect& plate, double presence, double rise) {
        const double drop = (1 - std::clamp(presence, 0.0, 1.0)) * rise;
        message->move(int(std::round(top.x() - plate.center().x())),
                      int(std::round(slotBottom - plate.bottom() - 1 + drop)));
        message->raise();
    };
    if (notice_) placeMessage(notice_, notice_->capsuleRect(), notice_->presence(), TakeNotice::rise);
    if (card_) placeMessage(card_, card_->cardRect(), cardIn_.value(), cardRise);
    if (burst_) {
        burst_->setGeometry(parentWidget()->rect());
        burst_->setOrigin(top);
        burst_->raise();
        burst_->show();
    }
}

void TakeBar::relayout() {
    if (!area_.isValid()) return;
    const int plate = int(std::ceil(capsuleWidth()));
    // On a narrow page the shadow gives way first, so the bar stays inside its area.
    const int w = std::max(plate, std::min(plate + 2 * shadowMargin, area_.width()));
    const int h = height + 2 * shadowMargin;
    const int x = area_.x() + (area_.width() - w) / 2;
    const int y = area_.bottom() + 1 - bottomPadding - height - shadowMargin;
    setGeometry(x, y, w, h);
    if (content_) {
        const QRectF c = capsule();
        QRect placed = c.toAlignedRect();
        // The rest keeps its own size, centred in the capsule; the other stages fill it.
        if (rest_) {
            const QPoint centre = placed.center();
            placed.setSize(rest_->sizeHint());
            placed.moveCenter(centre);
        }
        content_->setGeometry(placed);
        // The capsule's clip: children stay inside its rounded ends.
        QPainterPath path;
        path.addRoundedRect(c.translated(-QPointF(placed.topLeft())), height / 2.0, height / 2.0);
        content_->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    placeMessages();
    update();
}

bool TakeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::LayoutRequest && rest_) {
        // At rest the capsule takes its content's width as it changes, with no motion of its own.
        if (!width_.isRunning()) width_.jump(contentWidth());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

bool TakeBar::event(QEvent* event) {
    if (event->type() == QEvent::Show) appeared_ = true;
    return QWidget::event(event);
}

void TakeBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = capsule();
    const double r = c.height() / 2;
    FloatingPlate::paintShadow(p, c, r, capsuleShadow, QRectF(rect()));
    QPainterPath shape;
    shape.addRoundedRect(c, r, r);
    const bool dark = shownStage_ != 0;
    if (dark) {
        // Dark glass over the thin material: the window's dark tone, then the tint.
        p.fillPath(shape, AppPalette::window.resolved(AppAppearanceScheme::dark));
        p.fillPath(shape, AppPalette::scrim.colour());
    } else {
        p.fillPath(shape, FloatingPlate::material());
    }
    FloatingPlate::paintEdge(p, c, r, dark ? QColor(255, 255, 255, qRound(255 * 0.09)) : AppPalette::hairline.resolved());
    if (!leaving_.isNull()) {
        const double t = std::clamp(stageIn_.value(), 0.0, 1.0);
        p.save();
        p.setClipPath(shape);
        p.setOpacity(1 - t);
        p.translate(QPointF(c.center().x(), leavingRect_.center().y()));
        p.scale(1 + 0.04 * t, 1 + 0.04 * t);
        p.drawPixmap(QPointF(-leavingRect_.width() / 2, -leavingRect_.height() / 2), leaving_);
        p.restore();
    }
}

}  // namespace quillaro
