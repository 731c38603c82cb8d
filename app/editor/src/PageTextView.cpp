#include "quillaro/editor/PageTextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GlyphBands.h"
#include "HeadingHighlighter.h"
#include "PageMeasures.h"
#include "quillaro/editor/PageRules.h"
#include "quillaro/editor/ReadFromHereButton.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/OverlayScroller.h"

namespace quillaro {

namespace {

QTextBlockFormat bodyBlock() {
    QTextBlockFormat format;
    format.setLineHeight(PageRules::lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    return format;
}

}  // namespace

PageTextView::PageTextView(QWidget* parent, std::shared_ptr<Timeline> timeline)
    : QTextEdit(parent),
      timeline_(timeline ? std::move(timeline) : Timeline::system()),
      highlighter_(new HeadingHighlighter(document())),
      scroll_(new MotionValue(this)),
      fontSize_(PageRules::defaultFontSize) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setUndoRedoEnabled(true);
    // The caret, the selection and the spoken word are drawn by the page itself.
    setCursorWidth(0);
    // The page is the window's writing surface: its caret shows the focus, a ring would frame it all.
    FocusRing::exclude(*this);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useOverlayScroller(*verticalScrollBar());
    // The margins beside the column are the page's too: they place the caret and show the button.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);

    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setLeftMargin(PageMeasures::columnSlack);
    frame.setRightMargin(PageMeasures::columnSlack);
    frame.setTopMargin(PageRules::verticalInset);
    frame.setBottomMargin(PageRules::verticalInset + PageRules::bottomOverscroll);
    doc->rootFrame()->setFrameFormat(frame);
    QTextCursor(doc).setBlockFormat(bodyBlock());
    doc->setUndoRedoEnabled(true);

    connect(doc, &QTextDocument::contentsChange, this, &PageTextView::contentsChanged);
    connect(doc, &QTextDocument::contentsChanged, this, &PageTextView::handOnEdits);
    connect(this, &QTextEdit::cursorPositionChanged, this, &PageTextView::selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &PageTextView::selectionMoved);
    connect(&KitAppearance::shared(), &KitAppearance::schemeChanged, this, &PageTextView::applyColours);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The button belongs to its paragraph and scrolls with it.
        if (readButton_ && readButton_->isVisible()) readButton_->move(readButton_->x(), readButton_->y() - (value - lastScroll_));
        lastScroll_ = value;
    });
    connect(scroll_, &MotionValue::valueChanged, this,
            [this](double value) { verticalScrollBar()->setValue(int(std::lround(value))); });

    applyColours();
    applyFontSize();
    updateInsets();
    // Nothing is laid out until the page is shown (the pending resize of its first show lays it out
    // at its width): at an unshown page's few pixels of width, Qt's layout of a long text takes
    // minutes.
    doc->setPageSize(QSizeF(0, 0));
}

PageTextView::~PageTextView() = default;

void PageTextView::setScriptText(const std::string& text) {
    const QString page = QString::fromStdString(text);
    QTextDocument* doc = document();
    replacing_ = true;
    // Outside the undo history, which goes with the text it belonged to.
    doc->setUndoRedoEnabled(false);
    // Without a page size the layout sits the change out; given back, the size starts Qt's lazy
    // layout: the visible part now, the rest in steps on the event loop.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(bodyBlock());
    cursor.insertText(page, QTextCharFormat());
    doc->setUndoRedoEnabled(true);
    replacing_ = false;
    ends_ = LineEnds::of(page);
    text_ = IndexedText(text);
    // A text that is no well-formed UTF-8 is what the document made of it.
    if (text_.utf16Length() != page.size()) text_ = IndexedText(page.toStdString());
    edits_.clear();
    // While nothing is laid out: repainting the caret's old place at the text's end would lay
    // out the whole text.
    setTextCursor(QTextCursor(doc));
    doc->setPageSize(pageSize);
    if (page.size() <= replacedAtOnceLimit) return restyle(Script(scriptText()));
    // The last text's headings and chapters are not this one's.
    restyle(Outline{});
    restyleHeadings();
}

void PageTextView::breakLine() {
    // Qt's own Return turns a second break on an empty paragraph into a reset of the paragraph's
    // format (and Shift+Return into U+2028, which no reader of a script takes for a line end): a
    // break here is always one paragraph break in the body's format, one undo step.
    QTextCursor cursor = textCursor();
    cursor.insertBlock(bodyBlock(), QTextCharFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
}

int PageTextView::textLength() const { return textOffset(document()->characterCount() - 1); }

void PageTextView::setFontSize(double size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    applyFontSize();
}

void PageTextView::applyFontSize() {
    // The widget's font is the document's default: the body type, and what typing writes.
    setFont(KitFonts::serif(fontSize_));
    highlighter_->setHeadingFont(headingFont());
    restyleHeadings();
}

QFont PageTextView::headingFont() const {
    return KitFonts::system(PageRules::headingFontSize(fontSize_), QFont::DemiBold);
}

void PageTextView::setOnReadFrom(ReadFrom readFrom) {
    onReadFrom_ = std::move(readFrom);
    if (!onReadFrom_) hideReadButton();
}

void PageTextView::applyColours() {
    // The selection shows only as the page's own wash; the text keeps its colour in it.
    QPalette colours = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, Qt::transparent);
        colours.setColor(group, QPalette::HighlightedText, AppPalette::ink.resolved());
    }
    setPalette(colours);
    viewport()->update();
}

void PageTextView::contentsChanged(int position, int removed, int added) {
    if (replacing_) return;
    QTextDocument* doc = document();
    const int length = doc->characterCount() - 1;
    // Qt counts the document's closing paragraph mark in both numbers where a change reaches it.
    const int before = length - added + removed;
    position = std::clamp(position, 0, length);
    const int from = textOffset(position);
    const int to = textOffset(std::clamp(position + removed, position, std::max(position, before)));
    QTextCursor stretch(doc);
    stretch.setPosition(position);
    stretch.setPosition(std::clamp(position + added, position, length), QTextCursor::KeepAnchor);
    const QString inserted = stretch.selectedText();
    ends_.replace(position, removed, inserted);
    if (ends_.count() != doc->blockCount() - 1) {
        // The document told of a change other than it made: read every break afresh.
        ends_.replace(0, std::numeric_limits<int>::max() / 2, doc->toRawText());
        resync();
    } else {
        record(text_.change(from, to - from, ends_.text(inserted, position).toStdString()));
        if (text_.utf16Length() != textLength()) resync();
    }

    // Heading labels move with the text until the next parse places them exactly. A change that
    // keeps the length (a restyle, or a stretch retyped) leaves them where they are.
    const int shift = added - removed;
    if (shift == 0) return;
    for (PageRange& h : headings_) {
        if (h.to < position) continue;
        if (h.from > position && h.from >= position + removed) {
            h.from += shift;
            h.to += shift;
            continue;
        }
        h.from = std::min(h.from, position);
        h.to = std::max(h.from, h.to + shift);
    }
}

void PageTextView::record(TextChange change) {
    if (change.removed == change.inserted.size() &&
        scriptText().compare(change.from, change.removed, change.inserted) == 0)
        return;
    text_.apply(change);
    edits_.push_back(std::move(change));
}

void PageTextView::resync() {
    const std::size_t was = scriptText().size();
    text_ = IndexedText(ends_.text(document()->toRawText()).toStdString());
    edits_.push_back(TextChange{0, was, scriptText()});
}

void PageTextView::handOnEdits() {
    for (const TextChange& change : std::exchange(edits_, {})) emit edited(change);
}

void PageTextView::restyleHeadings() {
    if (document()->characterCount() <= immediateRestyleLimit) return restyle(Script(scriptText()));
    const unsigned generation = ++restyleGeneration_;
    QtConcurrent::run([text = scriptText()] { return Outline::of(Script(text)); })
        .then(this, [this, generation](const Outline& outline) {
            if (restyleGeneration_ == generation) restyle(outline);
        });
}

PageTextView::Outline PageTextView::Outline::of(const Script& script) {
    Outline outline;
    outline.headings.reserve(script.headings().size());
    for (const ScriptHeading& h : script.headings()) {
        const int from = script.utf16Offset(h.sourceRange.lowerBound);
        outline.headings.push_back({from, script.utf16Offset(h.sourceRange.upperBound) - from});
    }
    outline.chapters = ScriptChapters::chapters(script);
    return outline;
}

void PageTextView::restyle(const Script& script) { restyle(Outline::of(script)); }

void PageTextView::restyle(const Outline& outline) {
    ++restyleGeneration_;
    headings_.clear();
    headings_.reserve(outline.headings.size());
    for (const UTF16Range& h : outline.headings) headings_.push_back(pageRange(h));
    chapters_ = outline.chapters;
    viewport()->update();
    emit restyled();
}

void PageTextView::restyleAfterEdit() {
    if (document()->characterCount() <= immediateRestyleLimit) return restyleHeadings();
    const unsigned generation = ++restyleGeneration_;
    timeline_->after(settleDelay, [page = QPointer<PageTextView>(this), generation] {
        if (page && page->restyleGeneration_ == generation) page->restyleHeadings();
    });
}

std::vector<UTF16Range> PageTextView::headingRanges() const {
    std::vector<UTF16Range> ranges;
    ranges.reserve(headings_.size());
    for (const PageRange& h : headings_) {
        const int from = textOffset(h.from);
        ranges.push_back({from, textOffset(h.to) - from});
    }
    return ranges;
}

std::optional<int> PageTextView::headingIndexAtTop() const {
    if (chapters_.empty()) return std::nullopt;
    const QPoint quarter(0, int(viewport()->height() * 0.25));
    const int at = cursorForPosition(quarter).position();
    for (int i = int(headings_.size()) - 1; i >= 0; --i) {
        if (headings_[std::size_t(i)].from <= at) return i;
    }
    return std::nullopt;
}

void PageTextView::scrollToHeading(int index) {
    if (index < 0 || index >= int(headings_.size())) return;
    const PageRange& h = headings_[std::size_t(index)];
    const auto bands = GlyphBands::of(*document(), h.from, h.to);
    if (bands.empty()) return;
    const int target = std::min(std::max(0, int(std::lround(bands.front().top() - PageMeasures::headingScrollGap))), verticalScrollBar()->maximum());
    scroll_->jump(verticalScrollBar()->value());
    scroll_->animate(target, Motion::fade());
}

bool PageTextView::apply(const TextEdit& edit, const Script& script) {
    if (isReadOnly() || script.text() != scriptText()) return false;
    QTextCursor cursor(document());
    cursor.setPosition(pagePosition(script.utf16Offset(edit.range.lowerBound)));
    cursor.setPosition(pagePosition(script.utf16Offset(edit.range.upperBound)), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(QString::fromStdString(edit.replacement));
    cursor.endEditBlock();
    const Script after(scriptText());
    restyle(after);
    if (edit.selection) {
        const int from = after.utf16Offset(edit.selection->lowerBound);
        setSelectedRange({from, after.utf16Offset(edit.selection->upperBound) - from});
        ensureCursorVisible();
    }
    return true;
}

UTF16Range PageTextView::selectedRange() const {
    const QTextCursor cursor = textCursor();
    const int from = textOffset(cursor.selectionStart());
    return {from, textOffset(cursor.selectionEnd()) - from};
}

void PageTextView::setSelectedRange(UTF16Range range) {
    const PageRange page = pageRange(range);
    const int length = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(page.from, 0, length));
    cursor.setPosition(std::clamp(page.to, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::vector<QRectF> PageTextView::rects(UTF16Range range) const {
    if (range.location < 0 || range.length < 0 || range.location + range.length > textLength()) return {};
    const PageRange page = pageRange(range);
    std::vector<QRectF> out = GlyphBands::of(*document(), page.from, page.to);
    for (QRectF& r : out) r.translate(-scrollOffset());
    return out;
}

std::optional<int> PageTextView::paragraphStart(int utf16Offset) const {
    const auto start = pageParagraphStart(pagePosition(utf16Offset));
    if (!start) return std::nullopt;
    return textOffset(*start);
}

std::optional<int> PageTextView::pageParagraphStart(int position) const {
    const int length = document()->characterCount() - 1;
    if (length <= 0) return std::nullopt;
    const QTextBlock block = document()->findBlock(std::clamp(position, 0, length - 1));
    // A paragraph mark of the document ends the paragraph it closes, as a line break would.
    QString paragraph = block.text();
    if (block.next().isValid()) paragraph.append(u'\n');
    const int inner = std::clamp(position, 0, length - 1) - block.position();
    const auto start = PageRules::paragraphStart(paragraph, inner);
    if (!start) return std::nullopt;
    return block.position() + *start;
}

QPointF PageTextView::textContainerOrigin() const {
    return QPointF(PageMeasures::columnSlack, PageRules::verticalInset) - scrollOffset();
}

QPointF PageTextView::scrollOffset() const {
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int PageTextView::pagePosition(int utf16Offset) const { return ends_.pagePosition(utf16Offset); }
int PageTextView::textOffset(int pagePosition) const { return ends_.textOffset(pagePosition); }

PageTextView::PageRange PageTextView::pageRange(UTF16Range range) const {
    return {pagePosition(range.location), pagePosition(range.location + range.length)};
}

void PageTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updateInsets();
}

void PageTextView::updateInsets() {
    // The column is at most 600 points wide and centred, at least 28 points from each edge; the
    // document's own slack is part of the inset.
    const int side = int(std::lround(PageRules::horizontalInset(width()) - PageMeasures::columnSlack));
    const QMargins margins(side, 0, side, 0);
    if (viewportMargins() == margins) return;
    setViewportMargins(margins);
    // The text edit lays its text out again only when told of a new width.
    QResizeEvent narrower(viewport()->size(), QSize(-1, -1));
    QTextEdit::resizeEvent(&narrower);
}

bool PageTextView::event(QEvent* event) {
    // Events over the margins beside the column reach the page itself: hand them on as the
    // viewport's, so that a click places the caret and the pointer finds the paragraph's button.
    // What the viewport passed up unhandled stays unhandled.
    const QPointF toViewport = -QPointF(viewport()->pos());
    const QRect inside = viewport()->geometry();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (inside.contains(mouse->position().toPoint())) break;
        QMouseEvent moved(mouse->type(), mouse->position() + toViewport, mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                          mouse->pointingDevice());
        viewportEvent(&moved);
        event->setAccepted(moved.isAccepted());
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (inside.contains(wheel->position().toPoint())) break;
        QWheelEvent moved(wheel->position() + toViewport, wheel->globalPosition(), wheel->pixelDelta(),
                          wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                          wheel->inverted(), wheel->source(), wheel->pointingDevice());
        viewportEvent(&moved);
        event->setAccepted(moved.isAccepted());
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Keyboard || inside.contains(menu->pos())) break;
        QContextMenuEvent moved(menu->reason(), menu->pos() + toViewport.toPoint(), menu->globalPos(),
                                menu->modifiers());
        viewportEvent(&moved);
        return true;
    }
    case QEvent::Leave:
        hideReadButton();
        break;
    default:
        break;
    }
    return QTextEdit::event(event);
}

}  // namespace quillaro
