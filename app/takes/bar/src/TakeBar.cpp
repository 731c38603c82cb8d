#include "quillaro/takes/TakeBar.h"

#include <QAction>
#include <QEvent>
#include <cmath>
#include <QPainter>
#include <QPainterPath>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/takes/TakeBarCountdown.h"
#include "quillaro/takes/TakeBarLive.h"
#include "quillaro/takes/TakeBarRest.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

using TakeBarRules::Key;
using TakeBarRules::KeyAction;

TakeBar::TakeBar(Inputs inputs, QWidget* parent) : QWidget(parent), in_(std::move(inputs)), width_(this) {
    setObjectName(QStringLiteral("takeBar"));
    setAttribute(Qt::WA_TranslucentBackground);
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
    follow();
}

TakeBar::~TakeBar() = default;

TakeBarRest* TakeBar::rest() const { return rest_; }
TakeBarCountdown* TakeBar::countdown() const { return countdown_; }
TakeBarLive* TakeBar::live() const { return live_; }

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
    if (live_) {
        const bool recording = std::holds_alternative<TakeBarMode::Recording>(m.value);
        TakeBarLive::Values v;
        v.recording = recording;
        v.startedAt = in_.actions.take->startedAt();
        v.recordingMode = in_.actions.settings->effectiveRecordingMode();
        v.density = l.density;
        v.finished = in_.finished && in_.finished(true);
        live_->setValues(v);
    }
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
    if (content_) content_->deleteLater();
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
    rest_ = qobject_cast<TakeBarRest*>(content_);
    countdown_ = qobject_cast<TakeBarCountdown*>(content_);
    live_ = qobject_cast<TakeBarLive*>(content_);
    content_->show();
}

int TakeBar::contentWidth() const {
    // At rest the capsule is as wide as its content; else as the layout says.
    if (rest_) return rest_->sizeHint().width();
    return int(layout().width);
}

QRectF TakeBar::capsule() const {
    const double w = width_.value();
    return {(width() - w) / 2.0, double(shadowMargin), w, double(height)};
}

void TakeBar::placeIn(const QRect& area) {
    area_ = area;
    room_ = area.width();
    follow();
}

void TakeBar::relayout() {
    if (!area_.isValid()) return;
    const int w = int(std::ceil(std::max(width_.value(), double(contentWidth())))) + 2 * shadowMargin;
    const int h = height + 2 * shadowMargin;
    const int x = area_.x() + (area_.width() - w) / 2;
    const int y = area_.bottom() + 1 - bottomPadding - height - shadowMargin;
    setGeometry(x, y, w, h);
    if (content_) {
        const QRectF c = capsule();
        content_->setGeometry(c.toAlignedRect());
    }
    // The capsule's clip: children stay inside its rounded ends.
    const QRectF c = capsule();
    QPainterPath path;
    path.addRoundedRect(c.translated(-c.topLeft()), height / 2.0, height / 2.0);
    if (content_) content_->setMask(QRegion(path.toFillPolygon().toPolygon()));
    update();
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
    // A soft shadow 12 points down, spread over 20 points.
    const QColor shadow = AppPalette::shadow.colour();
    for (int i = 10; i >= 1; --i) {
        const double spread = i * 2.0;
        QColor layer = shadow;
        layer.setAlphaF(shadow.alphaF() * 0.16 * (1 - (i - 1) / 10.0));
        const QRectF s = c.adjusted(-spread / 2, -spread / 2 + 12, spread / 2, spread / 2 + 12)
                             .intersected(QRectF(rect()));
        KitPaint::roundedFill(p, s, s.height() / 2, layer);
    }
    QPainterPath shape;
    shape.addRoundedRect(c, r, r);
    const bool dark = shownStage_ != 0;
    if (dark) {
        // Dark glass over the thin material: the window's dark tone, then the tint.
        p.fillPath(shape, AppPalette::window.resolved(AppAppearanceScheme::dark));
        p.fillPath(shape, AppPalette::scrim.colour());
    } else {
        p.fillPath(shape, KitPaint::faded(AppPalette::surface.resolved(), 0.92));
    }
    p.setPen(QPen(dark ? QColor(255, 255, 255, qRound(255 * 0.09)) : AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
}

}  // namespace quillaro
