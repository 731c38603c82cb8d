/*
 * Shows one content at a time under a fixed header: the prompt composer while the store holds no
 * draft, the review while it holds one. The store's draftChanged leads to follow(), which builds
 * the wanted content afresh and keeps the old one as leaving_. As swap_ runs from 0 to 1, place()
 * derives both positions and opacities from it. The area has no layout, so place() sets the
 * geometry and holdRoom() the minimum height.
 */
#include "quillaro/ai/AIPane.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/ai/PromptComposer.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/PaneHeader.h"

namespace quillaro {

namespace {

// The review comes from and goes to the right, the composer the left.
double side(const QWidget* content) { return qobject_cast<const DraftReviewView*>(content) ? 1 : -1; }

// The effect is made once per widget and reused. At full opacity it is switched off, so a content
// at rest paints directly.
void fade(QWidget* content, double opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(content);
        content->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    effect->setEnabled(opacity < 1);
}

}  // namespace

AIPane::AIPane(AIStore& ai, LibraryStore& store, std::function<void()> onClose, std::function<void()> openSettings,
               QWidget* parent)
    : QWidget(parent),
      ai_(ai),
      store_(store),
      openSettings_(std::move(openSettings)),
      content_(AIViewRules::paneContent(ai.draft().has_value())),
      header_(new PaneHeader(AIViewTexts::paneTitle, std::nullopt, PaneHeader::Icon{Symbol("sparkles"), AppPalette::faint},
                             AIViewTexts::paneHelp)),
      close_(new PaneHeaderButton(Symbol("xmark"), AIViewRules::hideHelp(ai.draft().has_value()), std::move(onClose))),
      area_(new QWidget),
      swap_(this, 1) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_->addTrailing(close_);
    column->addWidget(header_);
    column->addWidget(area_, 1);
    area_->installEventFilter(this);
    connect(&swap_, &MotionValue::valueChanged, this, [this] { place(); });
    connect(&ai_, &AIStore::draftChanged, this, [this] { follow(true); });
    // content_ already holds the wanted value here; only the empty shown_ lets this first call
    // past the early return in follow().
    follow(false);
}

PromptComposer* AIPane::composer() const { return qobject_cast<PromptComposer*>(shown_.data()); }

DraftReviewView* AIPane::review() const { return qobject_cast<DraftReviewView*>(shown_.data()); }

void AIPane::follow(bool animated) {
    const bool hasDraft = ai_.draft().has_value();
    const QString help = AIViewRules::hideHelp(hasDraft);
    close_->setToolTip(help);
    close_->setAccessibleName(help);
    const auto wanted = AIViewRules::paneContent(hasDraft);
    // A draft replaced by another draft ends here, so the review on screen stays and only the
    // close button's help is renewed.
    if (wanted == content_ && shown_) return;
    content_ = wanted;
    // The one still leaving from an earlier switch goes at once.
    if (leaving_) leaving_->deleteLater();
    leaving_ = shown_;
    // Made afresh each time: the composer with an empty prompt and Write, the review on Diff.
    if (wanted == AIViewRules::PaneContent::review) {
        shown_ = new DraftReviewView(ai_, store_, area_);
    } else {
        shown_ = new PromptComposer(ai_, store_, openSettings_, area_);
    }
    shown_->installEventFilter(this);
    shown_->show();
    // The old content is still visible while it fades, but a click must no longer reach it.
    if (leaving_) leaving_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (animated) {
        swap_.jump(0);
        swap_.animate(1, Motion::effective(Motion::standard()));
    } else {
        swap_.jump(1);
    }
    place();
    holdRoom();
}

// Halfway, at t = 0.5, an arriving review stands half of `slide` to the right and the leaving
// composer half of it to the left, both at opacity 0.5.
void AIPane::place() {
    const double t = std::clamp(swap_.value(), 0.0, 1.0);
    if (shown_) {
        shown_->setGeometry(QRect(QPoint(int(std::lround(side(shown_) * slide * (1 - t))), 0), area_->size()));
        fade(shown_, t);
    }
    if (leaving_) {
        // Also true when nothing is animating, so a switch without motion drops the old content at
        // once. leaving_ is cleared before holdRoom(), so that its height no longer counts.
        if (t >= 1 || !swap_.isRunning()) {
            leaving_->deleteLater();
            leaving_ = nullptr;
            holdRoom();
        } else {
            leaving_->setGeometry(QRect(QPoint(int(std::lround(side(leaving_) * slide * t)), 0), area_->size()));
            fade(leaving_, 1 - t);
        }
    }
}

// Takes the tallest need of both contents, so neither is squeezed during a switch. Starting from 0
// also covers a widget without a minimum hint, whose height is -1.
void AIPane::holdRoom() {
    int needed = 0;
    for (const QWidget* content : {shown_.data(), leaving_.data()}) {
        if (!content) continue;
        needed = std::max({needed, content->minimumSizeHint().height(),
                           content->hasHeightForWidth() ? content->heightForWidth(area_->width()) : 0});
    }
    if (needed != area_->minimumHeight()) area_->setMinimumHeight(needed);
}

// Watches only; the events still go on to their widgets.
bool AIPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) {
        holdRoom();
        place();
    }
    if (watched == shown_ && event->type() == QEvent::LayoutRequest) holdRoom();
    return QWidget::eventFilter(watched, event);
}

void AIPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::sidebar.resolved());
}

}  // namespace quillaro
