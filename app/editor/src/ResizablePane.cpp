#include "quillaro/editor/ResizablePane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/PaneGroup.h"

namespace quillaro {

ResizablePane::ResizablePane(Width width, SidePanes::WidthRange range, QWidget* content, QWidget* parent)
    : QWidget(parent), width_(std::move(width)), range_(range), reveal_(new MotionValue(this, 1)), content_(content) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    divider_ = new PaneDivider([this](double delta) { drag(delta); }, this);
    divider_->setFixedWidth(handleWidth);
    row->addWidget(divider_);
    content_->setParent(this);
    row->addWidget(content_);
    // The rule over the content's leading edge.
    edge_ = new Hairline(Qt::Vertical, this);
    edge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(reveal_, &MotionValue::valueChanged, this, &ResizablePane::layOut);
    connect(&reveal_->animation(), &QAbstractAnimation::finished, this, [this] {
        if (reveal_->target() == 0 && gone_) std::exchange(gone_, {})();
    });
    layOut();
}

void ResizablePane::slideIn() {
    reveal_->jump(0);
    reveal_->animate(1, Motion::quick());
}

void ResizablePane::slideOut(std::function<void()> gone) {
    gone_ = std::move(gone);
    divider_->setEnabled(false);
    // A picture of the pane leaves in its place: the pane itself is hidden at once, which stops
    // what it runs while shown (a microphone's level, a camera), and goes once the event that
    // closed it (maybe its own button's) is done.
    auto* still = new QLabel(this);
    still->setPixmap(content_->grab());
    still->setFixedSize(content_->size());
    delete layout()->replaceWidget(content_, still);
    content_->hide();
    content_->deleteLater();
    content_ = still;
    edge_->raise();
    reveal_->animate(0, Motion::quick());
}

bool ResizablePane::isLeaving() const { return reveal_->target() == 0; }

bool ResizablePane::isMoving() const { return reveal_->isRunning(); }

void ResizablePane::setShown(std::optional<double> shown) {
    shown_ = shown;
    layOut();
}

double ResizablePane::displayed() const { return shown_ ? *shown_ : width_.get(); }

double ResizablePane::dragged(double displayed, double delta, SidePanes::WidthRange range) {
    return std::clamp(displayed - delta, range.lower, range.upper);
}

void ResizablePane::drag(double delta) {
    if (delta == 0) return;
    width_.set(dragged(displayed(), delta, range_));
}

void ResizablePane::layOut() {
    // Rounded down: the panes' fitted widths never add up to more than their row.
    const int content = int(std::floor(displayed()));
    content_->setFixedWidth(content);
    const int frame = int(std::lround((handleWidth + content) * reveal_->value()));
    if (frame == width() && frame == minimumWidth()) return;
    setFixedWidth(frame);
    emit widthChanged();
}

void ResizablePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    edge_->setGeometry(handleWidth, 0, 1, height());
    edge_->raise();
}

void ResizablePane::paintEvent(QPaintEvent*) {
    // Under the content the pane colour; the strip shows the page's.
    QPainter(this).fillRect(QRect(handleWidth, 0, width() - handleWidth, height()), AppPalette::sidebar.resolved());
}

}  // namespace quillaro
