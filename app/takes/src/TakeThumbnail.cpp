/*
 * Shows a take's first frame over a symbol that stands in until the frame has faded in. Loading
 * waits for the first show, then runs on a worker thread and hands its image back through a
 * watcher. A generation counter drops the results of overtaken loads.
 */
#include "quillaro/takes/TakeThumbnail.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {

namespace {

// The part of the picture that fills the box without stretching, cut evenly from both sides.
QRectF filling(const QSizeF& picture, const QSizeF& box) {
    // The larger ratio covers the box. A 1920 by 1080 picture in a 40 by 40 box shows 1080 by 1080
    // of itself, starting 420 from the left.
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return {(picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown.width(), shown.height()};
}

}  // namespace

TakeThumbnail::TakeThumbnail(std::filesystem::path url, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), presence_(this, 0) {
    setFixedSize(rowSize);
}

Symbol TakeThumbnail::symbol() const {
    return url_.extension() == ".m4a" ? Symbol("waveform") : Symbol("play.fill");
}

void TakeThumbnail::setCornerRadius(double radius) {
    radius_ = radius;
    update();
}

void TakeThumbnail::setUrl(std::filesystem::path url) {
    if (url == url_) return;
    url_ = std::move(url);
    update();
    // Before the first show nothing is loaded; showEvent() then finds loadedFor_ different and
    // loads the current file.
    if (started_) load();
}

void TakeThumbnail::reload() {
    // Forgetting the loaded path makes a thumbnail not yet shown load later, and one already shown
    // loads now.
    loadedFor_.clear();
    if (started_) load();
}

void TakeThumbnail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    started_ = true;
    if (!loading_ && loadedFor_ != url_) load();
}

void TakeThumbnail::load() {
    // With two loads under way only the second matches generation_, whichever finishes first.
    const std::uint64_t mine = ++generation_;
    loading_ = true;
    loadedFor_ = url_;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, mine] {
        watcher->deleteLater();
        // A newer load for another file decides what shows.
        if (mine != generation_) return;
        loading_ = false;
        QImage result = watcher->result();
        hasFrame_ = !result.isNull();
        // A load that found nothing lets the old picture fade out.
        if (hasFrame_) frame_ = std::move(result);
        presence_.animate(hasFrame_ ? 1 : 0, Motion::fade());
        update();
        emit loaded();
    });
    watcher->setFuture(QtConcurrent::run(&TakeThumbnail::firstFrame, url_));
}

void TakeThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect());
    QPainterPath plate;
    plate.addRoundedRect(box, radius_, radius_);
    p.setClipPath(plate);
    p.fillPath(plate, AppPalette::fill.resolved());
    const double shown = std::clamp(presence_.value(), 0.0, 1.0);
    if (shown < 1) {
        p.setOpacity(1 - shown);
        IconTable::paint(p, box, symbol(), IconTable::pixelsFor(KitFonts::captionSize), AppPalette::faint.resolved());
    }
    // During a fade out frame_ is still the old picture, drawn ever fainter while the symbol
    // returns.
    if (shown > 0 && !frame_.isNull()) {
        p.setOpacity(shown);
        p.drawImage(box, frame_, filling(frame_.size(), box.size()));
    }
}

}  // namespace quillaro
