/*
 * Shows the store's last deletion as a capsule with an Undo button and clears that deletion after
 * a set lifetime. follow() compares the store's deletion with the one on show and animates
 * presence_ towards 1 or 0. Each step of presence_ changes the size hint, and place() puts the
 * button where paintEvent() draws the capsule. The timeout hides nothing itself: it changes the
 * store, whose signal leads back to follow().
 */
#include "quillaro/librarybrowser/DeletionToast.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

constexpr int margin = 10, padX = 14, padY = 9, spacing = 10;

QFont textFont() { return KitFonts::system(KitFonts::calloutSize); }
QFont undoFont() { return KitFonts::system(KitFonts::calloutSize, QFont::DemiBold); }

// The borderless "Undo": semibold, in the window's tint.
class UndoButton : public KitButton {
public:
    using KitButton::KitButton;
    QSize sizeHint() const override {
        return {KitPaint::textWidth(undoFont(), text()), QFontMetrics(undoFont()).height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A child widget paints with its own painter, so the toast's opacity has to be applied
        // again here, or Undo would stay at full strength while the capsule fades.
        if (const auto* toast = qobject_cast<const DeletionToast*>(parentWidget())) p.setOpacity(toast->presence());
        p.setFont(undoFont());
        p.setPen(KitPaint::faded(AppPalette::accent.resolved(), isDown() ? 0.6 : 1.0));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

DeletionToast::DeletionToast(LibraryStore& store, std::chrono::milliseconds lifetime,
                             std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent), store_(store), lifetime_(lifetime), timeline_(std::move(timeline)), presence_(this) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    undo_ = new UndoButton([this] { withMotion(Motion::standard(), [this] { store_.undoDelete(); }); }, this);
    undo_->setText(qs(texts::undo));
    undo_->setAccessibleName(qs(texts::undo));
    // updateGeometry() only asks the layout for a new height, which may come later or not change
    // at all; place() therefore also runs at once, which hides the button when presence reaches 0.
    connect(&presence_, &MotionValue::valueChanged, this, [this] {
        updateGeometry();
        place();
    });
    connect(&store_, &LibraryStore::lastDeletionChanged, this, &DeletionToast::follow);
    // Picks up a deletion the store already holds, for which no signal will come.
    follow();
}

QString DeletionToast::text(const Deletion& deletion) {
    return qs(texts::movedToTrashBefore) + QString::fromStdString(deletion.item.name) + qs(texts::movedToTrashAfter);
}

// Shortens the middle of the name first and keeps the words around it. With 200 available and 130
// taken by those words, the name gets 70; if the joined sentence still measures 201, it tries 69,
// then 68, until one fits.
QString DeletionToast::fitted(const QString& name, const QFontMetrics& metrics, int width) {
    const QString before = qs(texts::movedToTrashBefore), after = qs(texts::movedToTrashAfter);
    const QString whole = before + name + after;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    const QString shortest = before + QChar(0x2026) + after;
    // Not even an ellipsis in place of the name fits, so the sentence as a whole is cut at its
    // right end.
    if (metrics.horizontalAdvance(shortest) > width) return metrics.elidedText(whole, Qt::ElideRight, width);
    // The name measured alone can come out a little narrower than within the sentence.
    for (int room = width - metrics.horizontalAdvance(before + after); room > 0; --room) {
        const QString kept = metrics.elidedText(name, Qt::ElideMiddle, room);
        const QString candidate = before + (kept.isEmpty() ? QString(QChar(0x2026)) : kept) + after;
        if (metrics.horizontalAdvance(candidate) <= width) return candidate;
    }
    return shortest;
}

void DeletionToast::follow() {
    const auto& deletion = store_.lastDeletion();
    // A repeated signal for the deletion already on show must not restart its wait.
    if (deletion == shown_) return;
    ++generation_;  // whatever wait ran is for a deletion no longer shown
    shown_ = deletion;
    // Every arrival and departure moves with the spring, or with the change's own token.
    const MotionToken* token = Motion::transaction();
    if (!deletion) {
        // shownName_ keeps its value, so the capsule still has its text while it leaves.
        presence_.animate(0, token ? *token : Motion::standard());
        return;
    }
    shownName_ = QString::fromStdString(deletion->item.name);
    update();
    presence_.animate(1, token ? *token : Motion::standard());
    // Ties the wait to this deletion: if it holds 4 and another deletion raises generation_ to 5,
    // the first timeout does nothing and the second deletion gets its full lifetime.
    const std::uint64_t mine = generation_;
    const QPointer<DeletionToast> self(this);
    timeline_->after(lifetime_, [self, mine] {
        if (!self || self->generation_ != mine) return;
        withMotion(Motion::fade(), [&] { self->store_.setLastDeletion(std::nullopt); });
    });
}

int DeletionToast::fullHeight() const {
    return margin + padY + std::max(QFontMetrics(textFont()).height(), undo_->sizeHint().height()) + padY + margin;
}

// The height grows with presence: a full height of 54 at presence 0.5 asks for 27.
QSize DeletionToast::sizeHint() const { return {200, int(std::lround(fullHeight() * presence_.value()))}; }
QSize DeletionToast::minimumSizeHint() const { return {0, sizeHint().height()}; }

QRect DeletionToast::capsule() const {
    // Measures the unshortened sentence; the width is then capped at the widget's less both
    // margins, and fitted() deals with what no longer fits.
    const int textWidth = KitPaint::textWidth(textFont(), qs(texts::movedToTrashBefore) + shownName_ + qs(texts::movedToTrashAfter));
    const int content = textWidth + spacing + undo_->sizeHint().width();
    const int width = std::min(content + 2 * padX, this->width() - 2 * margin);
    const int height = fullHeight() - 2 * margin;
    return {(this->width() - width) / 2, margin, width, height};
}

void DeletionToast::place() {
    // Coming in from the bottom edge: the capsule sits lower the less of the toast is in.
    const int drop = fullHeight() - height();
    const QRect c = capsule().translated(0, drop);
    const QSize button = undo_->sizeHint();
    // QRect::right() is the last pixel inside, hence the 1 added before the padding is taken off.
    undo_->setGeometry(c.right() + 1 - padX - button.width(), c.center().y() + 1 - button.height() / 2, button.width(),
                       button.height());
    undo_->setVisible(shown_.has_value() || presence_.value() > 0);
    update();
}

void DeletionToast::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DeletionToast::paintEvent(QPaintEvent*) {
    const double presence = presence_.value();
    if (presence <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(presence, 0.0, 1.0));
    const QRectF c = QRectF(capsule()).translated(0, fullHeight() - height());
    const double radius = c.height() / 2;
    // A soft shadow, 6 down, fading out over 12 points.
    for (int i = 12; i >= 1; --i) {
        const double spread = i;
        // The layers overlap and add up towards the capsule; cut to whole numbers, the alpha runs
        // from 0 for the widest to 4 for the narrowest.
        const QColor shade(0, 0, 0, int(255 * 0.15 * 0.12 * (1 - (i - 1) / 12.0)));
        KitPaint::roundedFill(p, c.translated(0, 6).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                              radius + spread / 2, shade);
    }
    // The regular material: the window's surface, nearly opaque.
    KitPaint::roundedFill(p, c, radius, KitPaint::faded(AppPalette::surface.resolved(), 0.94));
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards keeps the one-wide line inside the fill.
    p.drawRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    // Ends at the button's real position, so place() must have run for the present size.
    const QRectF textBox(c.left() + padX, c.top(), undo_->geometry().left() - spacing - (c.left() + padX), c.height());
    p.setFont(textFont());
    p.setPen(AppPalette::ink.resolved());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, fitted(shownName_, p.fontMetrics(), int(textBox.width())));
}

}  // namespace quillaro
