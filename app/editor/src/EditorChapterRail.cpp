/*
 * Shows a script's chapters as a scrolling column of rows that jump to a chapter and can be
 * dragged onto one another to reorder, with a button below that adds one. The rail holds the
 * hovered and targeted indices, and takes the visible one from PageChapters. Rows report mouse and
 * drag events to the rail, which updates its state and has each row follow it through
 * followState(). A drop asks PageChapters for the move; the rows are rewritten when
 * chaptersChanged arrives.
 */
#include "quillaro/editor/EditorChapterRail.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "quillaro/editor/ChapterRailRules.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

namespace {

constexpr int leadingInset = 4, trailingInset = 10, verticalInset = 7, gap = 8;
constexpr int handleWidth = 10, markerWidth = 3, markerHeight = 16;
constexpr double cornerRadius = 8;

// The taller of the marker and the text decides: a font height of 18 gives 2 * 7 + 18 = 32, one of
// 15 gives 2 * 7 + 16 = 30.
int labelHeight() { return 2 * verticalInset + std::max(markerHeight, QFontMetrics(KitFonts::system(13)).height()); }

}  // namespace

// The row keeps a reference to the rail and calls it from its event handlers, so it must not
// outlive the rail.
ChapterRailRow::ChapterRailRow(EditorChapterRail& rail, ScriptChapter chapter, QWidget* parent)
    : QAbstractButton(parent), rail_(rail), hover_(new MotionValue(this)), indicator_(new MotionValue(this)) {
    setAcceptDrops(true);
    // Tab reaches it; a click jumps and leaves the focus in the page.
    setFocusPolicy(Qt::TabFocus);
    // This serves activation by keyboard or accessibility. The mouse handlers below bypass
    // QAbstractButton's own and call jump() themselves, so a mouse click jumps once.
    connect(this, &QAbstractButton::clicked, this, [this] { rail_.jump(chapter_.index); });
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setChapter(std::move(chapter));
}

// A row stands for a position rather than for one chapter: after a reorder it may show another
// chapter. Events read the index from chapter_ when they happen, so nothing else needs rewiring.
void ChapterRailRow::setChapter(ScriptChapter chapter) {
    chapter_ = std::move(chapter);
    const QString help = QString::fromStdString(ChapterRailRules::help(chapter_));
    setToolTip(help);
    setAccessibleName(help);
    update();
}

bool ChapterRailRow::targeted() const { return rail_.target() == chapter_.index; }

void ChapterRailRow::follow() {
    hover_->animate(rail_.hovered() == chapter_.index ? 1 : 0, Motion::hover());
    const bool aimed = targeted();
    // The rail calls this on all its rows for each hover or target change, so the animation and
    // the relayout start only when this row's aim has really flipped.
    if ((indicator_->target() > 0) != aimed) {
        indicator_->animate(aimed ? 1 : 0, Motion::fast());
        // sizeHint() grows by indicatorRoom while targeted, and the layout must be told to ask for
        // it again.
        updateGeometry();
    }
    update();
}

// The extra room must match the offset of the label in paintEvent(), or the label would be cut off
// or leave a gap.
QSize ChapterRailRow::sizeHint() const {
    return {EditorChapterRail::columnWidth, labelHeight() + (targeted() ? indicatorRoom : 0)};
}

void ChapterRailRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool visible = rail_.visible() == chapter_.index;
    if (targeted()) {
        KitPaint::capsuleFill(p, QRectF(22, 0, width() - 22 - 6, 2),
                              KitPaint::faded(AppPalette::accent.resolved(), indicator_->value()));
    }
    const QRectF label(0, targeted() ? indicatorRoom : 0, width(), labelHeight());
    // The visible chapter is filled completely at once; the others take the strength of their
    // hover animation, from 0 to 1.
    const double fill = visible ? 1 : hover_->value();
    if (fill > 0) KitPaint::roundedFill(p, label, cornerRadius, KitPaint::faded(AppPalette::fill.resolved(), fill));

    const QColor labelColour = (visible ? AppPalette::ink : AppPalette::faint).resolved();
    const double middle = label.center().y();
    double x = label.left() + leadingInset;
    QFont handle = KitFonts::system(11);
    handle.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    p.setFont(handle);
    // The handle's opacity is the hover value, so it is not seen on a row at rest, yet its width
    // stays reserved and the title does not shift.
    p.setPen(KitPaint::faded(AppPalette::faint.resolved(), hover_->value()));
    p.drawText(QRectF(x, label.top(), handleWidth, label.height()), Qt::AlignCenter, QStringLiteral("\u22EE\u22EE"));
    x += handleWidth + gap;
    const QColor marker = visible ? AppPalette::accent.resolved() : KitPaint::faded(AppPalette::ink.resolved(), 0.16);
    KitPaint::capsuleFill(p, QRectF(x, middle - markerHeight / 2.0, markerWidth, markerHeight), marker);
    x += markerWidth + gap;

    const QFont timeFont = KitFonts::monospacedDigits(13);
    const QString time = QString::fromStdString(ChapterRailRules::startTime(chapter_));
    const double timeWidth = QFontMetricsF(timeFont).horizontalAdvance(time);
    // The time is placed from the right edge first, and the title then gets what is left between
    // the marker and the time, less one gap. A long title is elided and never runs into the time.
    const double timeLeft = label.right() - trailingInset - timeWidth;
    p.setFont(timeFont);
    p.setPen(visible ? AppPalette::secondary.resolved() : KitPaint::faded(AppPalette::faint.resolved(), 0.8));
    p.drawText(QRectF(timeLeft, label.top(), timeWidth + 1, label.height()), Qt::AlignLeft | Qt::AlignVCenter, time);

    const QFont titleFont = KitFonts::system(13, visible ? QFont::DemiBold : QFont::Normal);
    const double titleWidth = std::max(0.0, timeLeft - gap - x);
    p.setFont(titleFont);
    p.setPen(labelColour);
    const QString title = QFontMetrics(titleFont).elidedText(QString::fromStdString(chapter_.title), Qt::ElideRight,
                                                             int(titleWidth));
    p.drawText(QRectF(x, label.top(), titleWidth, label.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void ChapterRailRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    rail_.enterRow(chapter_.index);
}

void ChapterRailRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    rail_.leaveRow(chapter_.index);
}

// The base handler is not called, since a press may still become a drag. pressedAt_ is set from
// here until a drag starts or the left button is released, and tells the other two handlers that a
// press is pending.
void ChapterRailRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
}

void ChapterRailRow::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down begins the drag.
    if (!pressedAt_ || (event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so that neither a further move starts a second drag nor a
    // release counts as a click.
    pressedAt_.reset();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The index travels as plain text, such as "2", which ChapterRailRules::droppedChapter() reads
    // back on the row that gets the drop.
    data->setText(QString::number(chapter_.index));
    drag->setMimeData(data);
    // The row itself is the preview.
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    // exec() returns when the drag has ended, so a drop within the rail is handled, move included,
    // while this call is still running. This row must stay alive until then, and chapter_ may have
    // changed afterwards.
    drag->exec(Qt::MoveAction);
}

void ChapterRailRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    pressedAt_.reset();
    // Letting go outside the row cancels the click.
    if (rect().contains(event->position().toPoint())) rail_.jump(chapter_.index);
}

void ChapterRailRow::dragEnterEvent(QDragEnterEvent* event) {
    // Text of any kind is let in here; whether it names a chapter is decided at the drop.
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    rail_.dragEnterRow(chapter_.index);
}

void ChapterRailRow::dragLeaveEvent(QDragLeaveEvent*) { rail_.dragLeaveRow(chapter_.index); }

// Refused text, or a chapter dropped on its own row, leaves the event ignored, so the drag's
// source sees no move.
void ChapterRailRow::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const std::optional<std::string> text = data->hasText() ? std::optional(data->text().toStdString()) : std::nullopt;
    if (rail_.dropOnRow(chapter_.index, text)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

RailAddButton::RailAddButton(QWidget* parent) : QAbstractButton(parent) {
    setText(EditorTexts::addChapterButton);
    setAccessibleName(EditorTexts::addChapterButton);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RailAddButton::sizeHint() const { return {EditorChapterRail::columnWidth, 28}; }

// The key hint starts 6 after the measured width of the label, so it keeps its distance if the
// label's text changes.
void RailAddButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont font = KitFonts::system(12);
    p.setFont(font);
    const QColor faint = AppPalette::faint.resolved();
    const int x = 25;
    const int textWidth = KitPaint::textWidth(font, text());
    p.setPen(faint);
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.setPen(KitPaint::faded(faint, 0.8));
    p.drawText(QRect(x + textWidth + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               EditorTexts::addChapterKey);
}

EditorChapterRail::EditorChapterRail(PageChapters& chapters, QWidget* parent)
    : QWidget(parent), chapters_(&chapters), area_(new QScrollArea(this)) {
    setObjectName(QStringLiteral("chapterRail"));
    setFixedWidth(outerWidth);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area_);
    area_->setFrameShape(QFrame::NoFrame);
    // Tab goes to the rows, not to the list around them.
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar would take the rows' width; the wheel and the marked chapter scroll it.
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    area_->setWidget(list);
    // The page shows through, as it did before the list could scroll.
    list->setAutoFillBackground(false);
    column_ = new QVBoxLayout(list);
    add_ = new RailAddButton(list);
    column_->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    column_->setSpacing(4);
    column_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    column_->addSpacing(2);  // the add button's 6 below the last row
    column_->addWidget(add_);
    connect(add_, &QAbstractButton::clicked, this, &EditorChapterRail::addChapter);
    connect(&chapters, &PageChapters::chaptersChanged, this, &EditorChapterRail::followChapters);
    connect(&chapters, &PageChapters::visibleChanged, this, &EditorChapterRail::followState);
    // Fills the rail with the chapters that exist already; the signals report later changes only.
    followChapters();
}

std::optional<int> EditorChapterRail::visible() const { return chapters_ ? chapters_->visible() : std::nullopt; }

void EditorChapterRail::followChapters() {
    // Without chapters_ the list is empty, which removes the rows and leaves the add button.
    const std::vector<ScriptChapter> chapters = chapters_ ? chapters_->chapters() : std::vector<ScriptChapter>{};
    // Rows are kept and given their new chapters: a drop's row must outlive its own move.
    while (rows_.size() > chapters.size()) {
        // deleteLater() acts only once control is back in the event loop, so the row is hidden
        // now. The delay also lets a row go while one of its own handlers is running.
        rows_.back()->hide();
        rows_.back()->deleteLater();
        rows_.pop_back();
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (i < rows_.size()) {
            rows_[i]->setChapter(chapters[i]);
        } else {
            auto* row = new ChapterRailRow(*this, chapters[i], area_->widget());
            // Rows fill the first places of the layout, before the spacing and the add button, so
            // place i is row i.
            column_->insertWidget(int(i), row);
            rows_.push_back(row);
        }
    }
    followState();
}

void EditorChapterRail::followState() {
    for (ChapterRailRow* row : rows_) {
        row->follow();
        // With no visible chapter the comparison is false for each row and the list stays where it
        // is. The zero margins scroll no further than the row needs.
        if (row->chapter().index == visible()) area_->ensureWidgetVisible(row, 0, 0);
    }
}

void EditorChapterRail::enterRow(int index) {
    hovered_ = index;
    followState();
}

void EditorChapterRail::leaveRow(int index) {
    hovered_ = ChapterRailRules::afterLeaving(hovered_, index);
    followState();
}

void EditorChapterRail::dragEnterRow(int index) {
    target_ = index;
    followState();
}

void EditorChapterRail::dragLeaveRow(int index) {
    target_ = ChapterRailRules::afterLeaving(target_, index);
    followState();
}

bool EditorChapterRail::dropOnRow(int index, const std::optional<std::string>& text) {
    // Qt sends no leave event before a drop, so the mark is cleared here, before the text is
    // judged; otherwise a refused drop would leave it showing.
    target_.reset();
    followState();
    const std::optional<int> from = ChapterRailRules::droppedChapter(text, index);
    if (!from) return false;
    if (chapters_) chapters_->move(*from, index);
    return true;
}

void EditorChapterRail::jump(int index) {
    if (chapters_ && chapters_->page()) chapters_->page()->scrollToHeading(index);
}

void EditorChapterRail::addChapter() {
    PageTextView* page = chapters_ ? chapters_->page() : nullptr;
    if (!page) return;
    // The focus goes to the page first, so that typing continues there and not on the button.
    page->setFocus(Qt::OtherFocusReason);
    page->addChapter();
}

}  // namespace quillaro
