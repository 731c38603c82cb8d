/*
 * Shows diff lines as wrapped rows in a scrolling view, with text selection, copying and entrance
 * motions. Rows start with an estimated height and get a real text layout only when they come into
 * view or are asked about, after which placeRows recomputes the positions and the scroll range.
 * Layouts are cached by line content, so new lines reuse those that still fit. Painting, hit
 * testing and scrolling all rely on the same row tops and on the scroll bar's value.
 */
#include "quillaro/kit/DiffLinesView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/KitTexts.h"

namespace quillaro {

namespace {

// What a row shows: its text, or one space so that an empty line keeps the height of a line.
QString displayText(const DiffLine& line) {
    const std::string text = line.text();
    return text.empty() ? QStringLiteral(" ") : QString::fromStdString(text);
}

}  // namespace

const DiffLinesStyle& DiffLinesStyle::comparison() {
    // Built on the first call and not at program start, because fonts need the application object
    // to exist.
    static const DiffLinesStyle style = [] {
        DiffLinesStyle s;
        s.textFont = KitFonts::serif(15);
        s.markerFont = KitFonts::monospaced(12, QFont::DemiBold);
        return s;
    }();
    return style;
}

// One wrapped text, measured for the current width. Rows whose lines have the same key share one
// Layout, so it stays constant once built and holds nothing about position or selection.
struct DiffLinesView::Layout {
    QTextLayout text;
    double height = 0;
    double firstBaseline = 0;
    // The changed words' runs, in UTF-16 units of the text.
    struct Word {
        int start = 0;
        int length = 0;
        DiffOperation operation = DiffOperation::equal;
    };
    std::vector<Word> words;
};

DiffLinesView::DiffLinesView(std::vector<DiffLine> lines, QWidget* parent)
    : DiffLinesView(DiffLinesStyle::comparison(), std::move(lines), parent) {}

// metrics_ reads the member style_, since the parameter has been moved from by then; style_ must
// therefore be declared before it. arrival_ starts at 1, so the list is in place unless arrive is
// called.
DiffLinesView::DiffLinesView(DiffLinesStyle style, std::vector<DiffLine> lines, QWidget* parent)
    : QAbstractScrollArea(parent),
      style_(std::move(style)),
      metrics_(style_.textFont),
      lines_(std::move(lines)),
      clock_(viewport()),
      arrival_(viewport(), 1) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    verticalScrollBar()->setSingleStep(20);
    rebuildRows();
}

DiffLinesView::~DiffLinesView() = default;

void DiffLinesView::setLines(std::vector<DiffLine> lines) {
    lines_ = std::move(lines);
    // A selection names rows by index, which would point at other text in the new lines.
    anchor_.reset();
    focus_.reset();
    rebuildRows();
    layOutVisible();
    viewport()->update();
}

// Starts with a digit for the kind of change, so an inserted and a deleted line with equal text
// stay apart. With word highlighting, each segment adds its operation, byte length and a slash:
// "ab" with operation 0 and "c" with operation 1 add "02/11/" before "abc", while "a" and "bc"
// would add "01/12/".
std::string DiffLinesView::keyOf(const DiffLine& line) const {
    std::string key(1, char('0' + int(line.change)));
    if (style_.highlightsWords()) {
        // The same text with other changed words is another row.
        for (const auto& segment : line.segments) {
            key += char('0' + int(segment.operation));
            key += std::to_string(segment.text.size());
            key += '/';
        }
    }
    key += line.text();
    return key;
}

double DiffLinesView::textLeft() const {
    return style_.outerInset + style_.innerInsetX + style_.markerWidth + style_.markerSpacing;
}

double DiffLinesView::textWidth() const {
    // The floor of 20 keeps a width to wrap at when the viewport is narrower than the insets and
    // marker, and keeps estimatedHeight from dividing by zero.
    return std::max(20.0, viewport()->width() - textLeft() - style_.outerInset - style_.innerInsetX);
}

// Guesses the wrapped line count without laying out: 100 bytes at an average width of 8 in a text
// width of 300 make 2.67, so 3 lines. An empty line counts as 1. layOutRow later replaces the
// guess with the measured height.
double DiffLinesView::estimatedHeight(const DiffLine& line) const {
    const QFontMetricsF& metrics = metrics_;
    double chars = 0;
    for (const auto& segment : line.segments) chars += double(segment.text.size());  // bytes: near enough
    const double lines = std::max(1.0, std::ceil(chars * metrics.averageCharWidth() / textWidth()));
    return lines * metrics.height() + 2 * style_.innerInsetY;
}

std::shared_ptr<const DiffLinesView::Layout> DiffLinesView::layOut(const DiffLine& line) const {
    auto laid = std::make_shared<Layout>();
    laid->text.setText(displayText(line));
    laid->text.setFont(style_.textFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid->text.setTextOption(option);
    laid->text.setCacheEnabled(true);
    const double width = textWidth();
    double y = 0;
    laid->text.beginLayout();
    for (QTextLine l = laid->text.createLine(); l.isValid(); l = laid->text.createLine()) {
        l.setLineWidth(width);
        // QTextLayout does not stack its lines by itself; without this they would all sit at the
        // top.
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    laid->text.endLayout();
    laid->firstBaseline = laid->text.lineCount() > 0 ? laid->text.lineAt(0).ascent() : 0;
    laid->height = y + 2 * style_.innerInsetY;
    if (style_.highlightsWords()) {
        int at = 0;
        for (const auto& segment : line.segments) {
            // Counted in UTF-16 units, as QTextLayout's ranges are, and not in the bytes of the
            // std::string.
            const int length = int(QString::fromStdString(segment.text).size());
            if (segment.operation != DiffOperation::equal && length > 0) laid->words.push_back({at, length, segment.operation});
            // Equal segments advance the offset as well: "the " unchanged and then "old" deleted
            // give a run at 4 with length 3.
            at += length;
        }
    }
    return laid;
}

// Gives each row its cached layout or, failing that, an estimate. Only layouts still in use move
// into the new cache, so those of vanished lines are released. Rows left with an estimate wait for
// layOutRow.
void DiffLinesView::rebuildRows() {
    // A change of width invalidates every layout; otherwise the lines still shown keep theirs.
    if (laidOutWidth_ != textWidth()) {
        layouts_.clear();
        laidOutWidth_ = textWidth();
    }
    std::unordered_map<std::string, std::shared_ptr<const Layout>> kept;
    kept.reserve(lines_.size());
    rows_.assign(lines_.size(), Row{});
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string key = keyOf(lines_[i]);
        auto found = layouts_.find(key);
        if (found != layouts_.end()) {
            rows_[i] = {found->second, found->second->height};
            kept.try_emplace(std::move(key), found->second);
        } else {
            rows_[i].height = estimatedHeight(lines_[i]);
        }
    }
    layouts_ = std::move(kept);
    placeRows();
}

// Stacks the rows from their current heights, estimated or real. With a list inset of 10, a
// spacing of 4 and heights of 20 and 30, the tops are 10 and 34 and the content is 74 high, the
// spacing after the last row being taken off again. It has to run after any height changes.
void DiffLinesView::placeRows() {
    tops_.resize(rows_.size());
    double y = style_.listInset;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        tops_[i] = y;
        y += rows_[i].height + style_.rowSpacing;
    }
    contentHeight_ = rows_.empty() ? 2 * style_.listInset : y - style_.rowSpacing + style_.listInset;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // A smaller range can move the bar's value, which calls scrollContentsBy and through it
    // layOutVisible, so the tops and the content height must be complete before this line.
    bar->setRange(0, std::max(0, int(std::ceil(contentHeight_)) - viewport()->height()));
}

// Finds the last row whose top is at or above each edge, by binary search over the ascending tops.
// With tops 10 and 34 and a view from 0 to 30, the upper edge gives -1, raised to 0, and the lower
// edge gives 0. Without rows the range is 0 to -1, so loops over it do nothing.
std::pair<int, int> DiffLinesView::visibleRange() const {
    if (rows_.empty()) return {0, -1};
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin() - 1;
    const auto last = std::upper_bound(tops_.begin(), tops_.end(), bottom) - tops_.begin() - 1;
    return {int(std::max<std::ptrdiff_t>(first, 0)), int(std::max<std::ptrdiff_t>(last, 0))};
}

void DiffLinesView::layOutVisible() {
    // Laying rows out changes their heights, which can bring more rows into view; a few rounds
    // settle it.
    for (int round = 0; round < 4; ++round) {
        const auto [first, last] = visibleRange();
        bool changed = false;
        // layOutRow stands first on purpose: the other way round, the first changed height would
        // short-circuit the rest and leave those rows without a layout.
        for (int i = first; i <= last; ++i) changed = layOutRow(i) || changed;
        if (!changed) return;
        placeRows();
    }
}

// Returns true only if the height differs from the one in use; the caller must then run placeRows,
// as the tops are stale. A row that already has its layout costs nothing.
bool DiffLinesView::layOutRow(int index) {
    Row& row = rows_[std::size_t(index)];
    if (row.layout) return false;
    auto [entry, added] = layouts_.try_emplace(keyOf(lines_[std::size_t(index)]));
    if (added) entry->second = layOut(lines_[std::size_t(index)]);
    row.layout = entry->second;
    const bool resized = row.height != row.layout->height;
    row.height = row.layout->height;
    return resized;
}

std::size_t DiffLinesView::laidOutRows() const {
    return std::size_t(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return bool(r.layout); }));
}

// In viewport coordinates, so it moves with scrolling. The row is laid out first, because an
// estimated height would give a wrong rectangle; a row out of range gives an empty one.
QRect DiffLinesView::rowRect(int row) {
    if (row < 0 || row >= int(rows_.size())) return {};
    if (layOutRow(row)) placeRows();
    const double y = tops_[std::size_t(row)] - verticalScrollBar()->value();
    return QRectF(style_.outerInset, y, viewport()->width() - 2 * style_.outerInset, rows_[std::size_t(row)].height)
        .toAlignedRect();
}

// Until the first show, rows are held at their start. While the clock runs, its value from 0 to 1
// times the length gives the seconds elapsed: 0.5 of a 0.8 s entrance is 0.4 s. Once it stops,
// rows get the default state.
DiffRowEntrance::State DiffLinesView::entrance(int row) const {
    if (!shown_) return {0, DiffRowEntrance::startOffset};
    if (!clock_.isRunning()) return {};
    return DiffRowEntrance::at(row, clock_.value() * entranceLength_, entranceReduced_);
}

void DiffLinesView::arrive(const MotionToken& token) {
    // Going back to 0 first makes a repeated call play the whole arrival again.
    arrival_.jump(0);
    arrival_.animate(1, token);
}

void DiffLinesView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (shown_) return;
    // Set before the style is checked, since entrance would otherwise keep the rows of a style
    // without an entrance at their start state. It also limits the entrance to the first show.
    shown_ = true;
    if (!style_.entrance) return;
    entranceReduced_ = KitAppearance::shared().reduceMotion();
    entranceLength_ = DiffRowEntrance::length(int(lines_.size()), entranceReduced_);
    // Linear, because entrance reads the clock's value as a share of elapsed time; a length of
    // 0.85 s becomes 850 ms.
    const MotionToken clock{QEasingCurve(QEasingCurve::Linear),
                            std::chrono::milliseconds(std::lround(entranceLength_ * 1000))};
    clock_.animateExactly(1, clock);
}

void DiffLinesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Runs even if only the height changed: the layouts are then kept, but the page step and
    // scroll range still have to follow the viewport.
    rebuildRows();
    layOutVisible();
}

// The deltas are not needed, as painting takes its offset from the scroll bar's value.
void DiffLinesView::scrollContentsBy(int, int) {
    layOutVisible();
    viewport()->update();
}

// Length in UTF-16 units of what the row shows, so an empty line counts 1 for its space. It is the
// same number whether or not the row is laid out.
int DiffLinesView::displayLength(int row) const {
    const auto& layout = rows_[std::size_t(row)].layout;
    return layout ? int(layout->text.text().size()) : int(displayText(lines_[std::size_t(row)]).size());
}

void DiffLinesView::paintEvent(QPaintEvent* event) {
    layOutVisible();
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(event->rect());
    // Clamped so that a curve that overshoots 1 cannot carry the rows past their resting place.
    const double arrival = std::clamp(arrival_.value(), 0.0, 1.0);
    p.setOpacity(arrival);
    p.translate(0, arrivalRise * (1 - arrival));
    const auto selected = selection();
    const auto [first, last] = visibleRange();
    for (int i = first; i <= last && i < int(rows_.size()); ++i) paintRow(p, i, selected);
}

void DiffLinesView::paintRow(QPainter& p, int row, const std::optional<std::pair<Position, Position>>& selected) const {
    const Row& r = rows_[std::size_t(row)];
    if (!r.layout) return;
    const DiffLine& line = lines_[std::size_t(row)];
    const DiffRowLook look = style_.look(line.change);
    const auto state = entrance(row);
    if (state.opacity <= 0) return;
    p.save();
    // Multiplied, not replaced, so that the list's arrival and the row's own entrance combine: 0.5
    // and 0.5 paint at 0.25.
    p.setOpacity(p.opacity() * state.opacity);
    p.translate(state.offsetX, tops_[std::size_t(row)] - verticalScrollBar()->value());
    const QRectF box(style_.outerInset, 0, viewport()->width() - 2 * style_.outerInset, r.height);
    if (look.background) {
        if (style_.cornerRadius > 0) {
            KitPaint::roundedFill(p, box, style_.cornerRadius, look.background->resolved());
        } else {
            p.fillRect(box, look.background->resolved());
        }
    }

    const QColor ink = look.textColour.resolved();
    const QPointF origin(textLeft(), style_.innerInsetY);
    // The marker sits on the text's first baseline.
    p.setFont(style_.markerFont);
    p.setPen(look.markerColour.resolved());
    p.drawText(QPointF(style_.outerInset + style_.innerInsetX, origin.y() + r.layout->firstBaseline), look.marker);

    QVector<QTextLayout::FormatRange> formats;
    // Resolved while painting, so that the words recolour with the appearance.
    for (const auto& word : r.layout->words) {
        // layOut records no equal runs, so whatever is not an insertion takes the deletion tint. A
        // tint that is not set leaves the word plain.
        const auto& tint = word.operation == DiffOperation::insert ? style_.insertBackground : style_.deleteBackground;
        if (!tint) continue;
        QTextLayout::FormatRange range;
        range.start = word.start;
        range.length = word.length;
        range.format.setBackground(tint->resolved());
        range.format.setForeground(style_.wordText.resolved());
        formats.push_back(range);
    }
    // Added after the words, so that the selection lies over their tints. From row 1, offset 3, to
    // row 3, offset 2, it covers row 1 from 3 on, all of row 2 and the first 2 units of row 3.
    if (selected && selected->first.row <= row && row <= selected->second.row) {
        const int length = displayLength(row);
        const int from = selected->first.row == row ? std::min(selected->first.offset, length) : 0;
        const int to = selected->second.row == row ? std::min(selected->second.offset, length) : length;
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = from;
            range.length = to - from;
            range.format.setBackground(KitPaint::faded(AppPalette::accent.resolved(), 0.18));
            range.format.setForeground(ink);
            formats.push_back(range);
        }
    }
    p.setPen(ink);
    r.layout->text.draw(&p, origin, formats);
    if (look.struckThrough) {
        const QFontMetricsF& metrics = metrics_;
        const QColor strike = KitPaint::faded(ink, DiffRowLook::strikeOpacity);
        for (int i = 0; i < r.layout->text.lineCount(); ++i) {
            const QTextLine l = r.layout->text.lineAt(i);
            // On whole pixels, so that the line is one crisp stroke.
            const double thickness = std::max(1.0, std::round(metrics.lineWidth()));
            // Measured up from the baseline: a baseline at 14.6, a strike position of 4.2 and a
            // thickness of 1 give 9.9, drawn at 10. Each wrapped line gets its own stroke.
            const double y = std::round(origin.y() + l.y() + l.ascent() - metrics.strikeOutPos() - thickness / 2);
            p.fillRect(QRectF(origin.x() + l.x(), y, l.naturalTextWidth(), thickness), strike);
        }
    }
    p.restore();
}

std::optional<std::pair<DiffLinesView::Position, DiffLinesView::Position>> DiffLinesView::selection() const {
    // Ordered by position, so dragging backwards gives the same range as dragging forwards; a
    // click without a drag counts as no selection.
    if (!anchor_ || !focus_ || *anchor_ == *focus_) return std::nullopt;
    return std::minmax(*anchor_, *focus_);
}

// Offsets beyond a line's end are clipped where they are read, but the rows must exist, as
// selectedText indexes the lines with them.
void DiffLinesView::select(Position anchor, Position focus) {
    anchor_ = anchor;
    focus_ = focus;
    viewport()->update();
}

void DiffLinesView::selectAll() {
    if (lines_.empty()) return;
    const int last = int(lines_.size()) - 1;
    select({0, 0}, {last, displayLength(last)});
}

QString DiffLinesView::selectedText() const {
    const auto range = selection();
    if (!range) return {};
    QStringList parts;
    for (int row = range->first.row; row <= range->second.row; ++row) {
        const QString text = QString::fromStdString(lines_[std::size_t(row)].text());
        // Offsets refer to the shown text, where an empty line has one space. Clipping to the real
        // text turns an offset of 1 there into 0, so that space is not copied and the line stays
        // empty.
        const int from = range->first.row == row ? std::min(range->first.offset, int(text.size())) : 0;
        const int to = range->second.row == row ? std::min(range->second.offset, int(text.size())) : int(text.size());
        parts << text.mid(from, std::max(0, to - from));
    }
    return parts.join(u'\n');
}

void DiffLinesView::copy() const {
    // Without a selection the clipboard keeps what it holds, where setText would replace it with
    // nothing.
    if (!selection()) return;
    QGuiApplication::clipboard()->setText(selectedText());
}

QMenu* DiffLinesView::contextMenu() {
    if (!menu_) {
        menu_ = new QMenu(this);
        QAction* copyAction = menu_->addAction(KitTexts::copy, this, [this] { copy(); });
        copyAction->setShortcut(QKeySequence::Copy);
    }
    // The menu is built once and reused, so this has to be refreshed on each request.
    menu_->actions().front()->setEnabled(selection().has_value());
    return menu_;
}

// Maps a viewport point to a row and text offset. Above the first row it gives the very start; the
// gap under a row belongs to that row and gives its end, as does the space below the last one.
DiffLinesView::Position DiffLinesView::positionAt(QPoint point) {
    if (rows_.empty()) return {};
    const double y = point.y() + verticalScrollBar()->value();
    if (y < tops_.front()) return {0, 0};
    const int row = int(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin() - 1);
    // The row may still have only an estimate and a null layout, which the code below reads.
    rowRect(row);  // lays the row out
    const Row& r = rows_[std::size_t(row)];
    const double inside = y - tops_[std::size_t(row)] - style_.innerInsetY;
    const QTextLayout& text = r.layout->text;
    if (inside >= r.height - style_.innerInsetY) return {row, displayLength(row)};
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine l = text.lineAt(i);
        // The second condition lets the padding under the text count as the last line.
        if (inside < l.y() + l.height() || i == text.lineCount() - 1) {
            return {row, l.xToCursor(point.x() - textLeft(), QTextLine::CursorBetweenCharacters)};
        }
    }
    return {row, 0};
}

void DiffLinesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Position at = positionAt(event->position().toPoint());
    // Shift keeps the anchor and moves only the other end; a plain click sets both to the same
    // place, which clears the selection.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && anchor_) {
        focus_ = at;
    } else {
        anchor_ = at;
        focus_ = at;
    }
    dragging_ = true;
    viewport()->update();
}

void DiffLinesView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls that way.
    if (point.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y());
    if (point.y() > viewport()->height()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y() - viewport()->height());
    }
    // Looked up after scrolling, because positionAt depends on the bar's value.
    focus_ = positionAt(point);
    viewport()->update();
}

void DiffLinesView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void DiffLinesView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else {
        // Other keys go to the base class, which scrolls with the arrow and page keys.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// popup returns at once, so the menu has to outlive this call, as the one kept by contextMenu
// does.
void DiffLinesView::contextMenuEvent(QContextMenuEvent* event) { contextMenu()->popup(event->globalPos()); }

}  // namespace quillaro
