/*
 * Paints a library row, the placeholder of an empty folder and the image carried by a drag, and
 * gives the rectangles of a row's parts. Nothing is kept between calls: the result comes from the
 * row, the item and the depth or look passed in. Horizontal positions build on LibraryRowLook and
 * trailingEdge. A row is painted background first, then a folder's symbols, then the name, cut
 * short before its trailing marks or actions button.
 */
#include "quillaro/librarybrowser/LibraryRow.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro {

namespace {

using namespace LibraryRowLook;

constexpr double caption2Size = 11;
constexpr int ringSize = 7;
constexpr int marksSpacing = 6;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont nameFont(bool selected) { return KitFonts::system(14, selected ? QFont::DemiBold : QFont::Normal); }

// QRect::right() is the last column inside the row, so 1 is added to get the edge just past it.
int trailingEdge(const QRect& row) { return row.right() + 1 - trailingInset; }

// The left edge of whatever the trailing area draws, for the name to stop short of.
int marksLeft(const QRect& row, const Trailing& trailing) {
    const int edge = trailingEdge(row);
    if (std::holds_alternative<ActionsMenu>(trailing)) return edge - actionsWidth;
    if (const auto* count = std::get_if<ChildCount>(&trailing)) {
        // The font must stay the one paintMarks draws the count with, or the name would stop at
        // the wrong place.
        return edge - marksInset - KitPaint::textWidth(KitFonts::system(12), QString::number(count->count));
    }
    if (const auto* marks = std::get_if<ScriptMarks>(&trailing)) {
        int width = 0;
        if (marks->camera) width += IconTable::pixelsFor(caption2Size);
        if (marks->unsavedRing) width += (width ? marksSpacing : 0) + ringSize;
        return edge - marksInset - width;
    }
    return edge;
}

void paintMarks(QPainter& p, const QRect& row, const Trailing& trailing, double opacity) {
    if (opacity <= 0) return;
    p.save();
    p.setOpacity(opacity);
    const QColor faint = AppPalette::faint.resolved();
    int right = trailingEdge(row) - marksInset;
    if (const auto* count = std::get_if<ChildCount>(&trailing)) {
        p.setFont(KitFonts::system(12));
        p.setPen(faint);
        p.drawText(QRect(row.left(), row.top(), right - row.left(), row.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(count->count));
    } else if (const auto* marks = std::get_if<ScriptMarks>(&trailing)) {
        // Marks are laid out from the right, the ring outermost. With right at 200 it covers 193
        // to 200 and the camera then ends at 187; without a ring the camera ends at 200. marksLeft
        // adds up the same widths.
        if (marks->unsavedRing) {
            const QRectF ring(right - ringSize, row.center().y() + 0.5 - ringSize / 2.0, ringSize, ringSize);
            p.setRenderHint(QPainter::Antialiasing);
            // The 1.5 wide pen is centred on its path, so drawing 0.75 inside the box keeps the
            // outline within the 7 by 7 square.
            p.setPen(QPen(AppPalette::secondary.resolved(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring.adjusted(0.75, 0.75, -0.75, -0.75));  // the inner border
            right -= ringSize + marksSpacing;
        }
        if (marks->camera) {
            const int size = IconTable::pixelsFor(caption2Size);
            IconTable::paint(p, QRectF(right - size, row.top(), size, row.height()), Symbol("video.fill"), size, faint);
        }
    }
    p.restore();
}

}  // namespace

namespace LibraryRow {

QRect disclosureRect(const QRect& row, int depth) {
    // In a row of even height QRect's centre is the pixel above the middle, so 1 is added: top 0
    // and height 28 give centre 13 and middle 14.
    return {row.left() + disclosureStart(depth), row.center().y() + 1 - disclosureHeight / 2, disclosureWidth,
            disclosureHeight};
}

QRect folderSymbolRect(const QRect& row, int depth) {
    // Starts 2 past the disclosure button and is 16 wide, the figures LibraryRowLook::nameStart
    // also adds up; change both together or the name and symbol drift apart.
    return {disclosureRect(row, depth).right() + 1 + 2, row.top(), 16, row.height()};
}

QRect actionsRect(const QRect& row) {
    return {trailingEdge(row) - actionsWidth, row.center().y() + 1 - actionsHeight / 2, actionsWidth, actionsHeight};
}

QRect ringRect(const QRect& row) {
    const int right = trailingEdge(row) - marksInset;
    return {right - ringSize, row.center().y() + 1 - ringSize / 2, ringSize, ringSize};
}

// Starts where the name does and may run across the marks' place, because trailing gives NoMarks
// for a row being renamed.
QRect renameFieldRect(const QRect& row, const ScriptItem& item, int depth) {
    const int left = row.left() + nameStart(item, depth);
    return {left, row.top() + 5, trailingEdge(row) - minimumGap - left, row.height() - 10};
}

void paint(QPainter& p, const QRect& row, const ScriptItem& item, const Look& look) {
    p.save();
    const QColor strong = AppPalette::accent.resolved();
    // The fill rule, each state blended in as it animates: a drop target over a selection over a hover.
    QColor fill = KitPaint::faded(AppPalette::fill.resolved(), look.hover);
    // Each mix builds on the colour before it, so the order of these steps sets the precedence
    // that LibraryRowLook::fill expresses with early returns.
    fill = KitPaint::mix(fill, KitPaint::faded(strong, fillOpacity(Fill::selected)), look.selected);
    fill = KitPaint::mix(fill, KitPaint::faded(strong, fillOpacity(Fill::dropTarget)), look.drop);
    KitPaint::roundedFill(p, row, cornerRadius, fill);
    if (look.drop > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(KitPaint::faded(strong, 0.9 * look.drop), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    const auto& f = look.fields;
    const QColor faint = AppPalette::faint.resolved();
    if (item.isFolder()) {
        IconTable::paint(p, disclosureRect(row, f.depth), Symbol("chevron.right"), IconTable::pixelsFor(10), faint,
                         90 * look.turn);
        IconTable::paint(p, folderSymbolRect(row, f.depth), f.isDropTarget ? Symbol("folder.fill") : Symbol("folder"),
                         IconTable::pixelsFor(14), faint);
    }

    // Asked with hovering false to get the resting marks even under the pointer, since both they
    // and the actions menu are needed during a fade.
    const Trailing marks = trailing(item, f, false);
    const Trailing actions = f.isRenaming ? Trailing(NoMarks{}) : Trailing(ActionsMenu{});
    if (!f.isRenaming) {
        // The actions menu takes the marks' place under the pointer, fading in as the hover does.
        const double shown = look.hovering ? 1.0 : look.hover;
        const int left = row.left() + nameStart(item, f.depth);
        const int marksStart = marksLeft(row, marks);
        // shown is 1 as soon as the pointer is on the row and follows look.hover once it has left.
        // While it is above 0 the name stops before whichever of the marks and the button reaches
        // further left.
        const int right = (shown > 0 ? std::min(marksStart, marksLeft(row, actions)) : marksStart) - minimumGap;
        p.setFont(nameFont(f.isSelected));
        p.setPen(f.isSelected ? AppPalette::ink.resolved() : AppPalette::inkSoft.resolved());
        // Deep nesting in a narrow row can put right before left; the width is then held at 0.
        const QRect nameBox(left, row.top(), std::max(0, right - left), row.height());
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(qs(item.name), Qt::ElideMiddle, nameBox.width()));
        paintMarks(p, row, marks, 1 - shown);
        if (shown > 0) {
            p.save();
            p.setOpacity(shown);
            IconTable::paint(p, actionsRect(row), Symbol("ellipsis"), IconTable::pixelsFor(14), faint);
            p.restore();
        }
    }
    p.restore();
}

void paintPlaceholder(QPainter& p, const QRect& row, int depth) {
    p.save();
    QFont font = KitFonts::system(13);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(AppPalette::faint.resolved());
    const int left = row.left() + scriptIndent(depth);
    const QRect box(left, row.top(), row.left() + row.width() - left, row.height());
    // Cut short with an ellipsis where the row is too narrow, never in the middle of a letter;
    // the slant reaches past the last letter's advance.
    const QString text = QString::fromUtf8(texts::emptyFolder.data(), qsizetype(texts::emptyFolder.size()));
    const QFontMetrics metrics(font);
    // If the slanted ink ends at 80 and the advance is 78, 2 is held back from the width given to
    // elidedText.
    const int overhang = std::max(0, metrics.boundingRect(text).right() + 1 - metrics.horizontalAdvance(text));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, box.width() - overhang));
    p.restore();
}

}  // namespace LibraryRow

QImage DragPreview::image(const ScriptItem& item, qreal dpr) {
    const QFont font = KitFonts::system(KitFonts::calloutSize, QFont::Medium);
    const QString title = qs(item.name);
    const int icon = IconTable::pixelsFor(KitFonts::calloutSize);
    const QFontMetrics metrics(font);
    const int gap = 6;
    // Sizes are logical: an icon of 16 and a title of 60 give a width of 12 + 16 + 6 + 60 + 12 =
    // 106.
    const QSize size(12 + icon + gap + KitPaint::textWidth(font, title) + 12, 7 + std::max(icon, metrics.height()) + 7);
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it draws in logical units on an image of size times
    // dpr pixels.
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels, so the corners outside the rounded fill need
    // clearing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    KitPaint::roundedFill(p, QRectF(QPointF(0, 0), QSizeF(size)), 7, Qt::white);
    const QRect inner(12, 7, size.width() - 24, size.height() - 14);
    IconTable::paint(p, QRect(inner.left(), inner.top(), icon, inner.height()),
                     item.isFolder() ? Symbol("folder.fill") : Symbol("doc.text.fill"), icon, Qt::black);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(inner.adjusted(icon + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    return image;
}

}  // namespace quillaro
