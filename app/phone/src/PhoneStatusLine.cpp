/*
 * Shows a dot, a status text, the picture figures, the copy progress and any warnings, one below
 * the other. Signals from the camera, its copies, the link and the preview all lead to refresh(),
 * which asks PhoneStatusContent::of() for the whole content and writes it into the widgets. Labels
 * are reused, whereas warning rows are rebuilt when the warnings differ. content_ holds what was
 * shown last and is the basis for that comparison.
 */
#include "quillaro/phone/PhoneStatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

namespace {

constexpr FixedColour green{0x34C759};

// A filled circle, 7 by 7.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }
    void setReady(bool ready) {
        ready_ = ready;
        // Only schedules a repaint; the colour is chosen from ready_ when paintEvent() runs.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush((ready_ ? green : AppPalette::orange).colour());
        painter.drawEllipse(rect());
    }

private:
    bool ready_ = false;
};

// Wraps by default, so long status texts and warnings take further lines.
KitLabel* caption(QWidget* parent, DynamicColour colour = AppPalette::secondary) {
    return new KitLabel(QString(), KitFonts::system(KitFonts::captionSize), colour, KitLabel::Lines::wrap, parent);
}

}  // namespace

PhoneStatusLine::PhoneStatusLine(PhoneCameraControl& phone, PhoneLink& link, PhonePreview& preview, QWidget* parent)
    : QWidget(parent), phone_(&phone), link_(&link), preview_(&preview) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    dot_ = new StatusDot(this);
    status_ = caption(this);
    first->addWidget(dot_, 0, Qt::AlignVCenter);
    first->addWidget(status_, 1);
    column->addLayout(first);
    picture_ = caption(this);
    copy_ = caption(this);
    column->addWidget(picture_);
    column->addWidget(copy_);
    // Warnings get a layout of their own, so refresh() can empty it without disturbing the labels
    // above.
    warnings_ = new QVBoxLayout;
    warnings_->setSpacing(4);
    column->addLayout(warnings_);

    connect(&phone, &PhoneCameraControl::cameraChanged, this, &PhoneStatusLine::refresh);
    connect(&phone.copiesNotifier(), &PhoneTakeCopiesNotifier::copiesChanged, this, &PhoneStatusLine::refresh);
    connect(&link, &PhoneLink::pathChanged, this, &PhoneStatusLine::refresh);
    connect(&link, &PhoneLink::connectionChanged, this, &PhoneStatusLine::refresh);
    connect(&preview, &PhonePreview::latencyChanged, this, &PhoneStatusLine::refresh);
    connect(&preview, &PhonePreview::jitterChanged, this, &PhoneStatusLine::refresh);
    // The first call sets the texts and hides the labels that have nothing to say yet.
    refresh();
}

void PhoneStatusLine::refresh() {
    // The three objects are not owned here, and the content needs all of them; with one gone, the
    // last content stays in place.
    if (!phone_ || !link_ || !preview_) return;
    PhoneStatusContent content =
        PhoneStatusContent::of(phone_->notReadyReason(), phone_->camera(), link_->path(),
                               preview_->latencyMilliseconds(), preview_->jitterMilliseconds(), phone_->receiver().copies());
    // Has to be compared before the move below overwrites content_.
    const bool warningsChanged = content.warnings != content_.warnings;
    content_ = std::move(content);
    // The cast relies on the constructor, which puts a StatusDot into dot_.
    static_cast<StatusDot*>(dot_)->setReady(content_.ready);
    status_->setText(QString::fromStdString(content_.status));
    // An absent text hides its label, so the column closes up instead of leaving a blank line.
    picture_->setVisible(content_.picture.has_value());
    picture_->setText(QString::fromStdString(content_.picture.value_or("")));
    copy_->setVisible(content_.copy.has_value());
    copy_->setText(QString::fromStdString(content_.copy.value_or("")));
    // Unchanged warnings keep their widgets; latency and jitter signals would otherwise recreate
    // them each time.
    if (!warningsChanged) return;
    // takeAt() hands the item over without deleting it, so it has to be deleted here.
    while (QLayoutItem* item = warnings_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                // A layout does not own the widgets it arranges. They are children of this widget
                // and would stay on screen if only the layout items were deleted.
                delete inner->widget();
                delete inner;
            }
        }
        // For a nested row the item is the QHBoxLayout itself, so this deletes the emptied row.
        delete item;
    }
    for (const std::string& warning : content_.warnings) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(new SymbolView(Symbol("exclamationmark.triangle.fill"), AppPalette::orange, 10, this));
        auto* text = caption(this, AppPalette::both(AppPalette::orange));
        text->setText(QString::fromStdString(warning));
        row->addWidget(text, 1);
        warnings_->addLayout(row);
    }
}

}  // namespace quillaro
