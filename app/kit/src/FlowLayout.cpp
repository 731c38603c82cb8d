/*
 * Lays widgets out left to right and starts a new row when the next one does not fit. Measuring
 * and placing both go through visibleSizes and flowRows, so the height promised by heightForWidth
 * matches the rows that setGeometry fills.
 */
#include "quillaro/kit/FlowLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace quillaro {

std::vector<FlowRow> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing) {
    std::vector<FlowRow> rows(1);
    for (int i = 0; i < int(sizes.size()); ++i) {
        const double w = sizes[i].width(), h = sizes[i].height();
        // An empty row takes its item whatever the width, so an item wider than maxWidth gets a
        // row to itself. With widths 40, 40, 40, spacing 10 and maxWidth 100, two items make 90
        // and fit; a third would make 140 and wraps.
        if (!rows.back().indices.empty() && maxWidth < rows.back().width + spacing + w) rows.emplace_back();
        FlowRow& row = rows.back();
        row.width = row.indices.empty() ? w : row.width + spacing + w;
        row.height = std::max(row.height, h);
        row.indices.push_back(i);
    }
    // The row made up front stays empty only when there are no sizes; dropping it makes the result
    // empty too.
    std::erase_if(rows, [](const FlowRow& row) { return row.indices.empty(); });
    return rows;
}

QSizeF flowSize(std::span<const QSizeF> sizes, std::optional<double> proposedWidth, double spacing) {
    const auto rows = flowRows(sizes, proposedWidth.value_or(std::numeric_limits<double>::infinity()), spacing);
    double width = 0, height = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.width);
        height += row.height;
    }
    if (!rows.empty()) height += spacing * double(rows.size() - 1);
    // A proposed width is returned as given, even if the rows are narrower or wider; without one
    // everything sits in a single row.
    return {proposedWidth.value_or(width), height};
}

FlowLayout::FlowLayout(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

// Ownership passes to the caller. The null for a bad index is also what ends the destructor's
// loop.
QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// shown, when given, runs parallel to the returned sizes. Row indices refer to these two lists,
// not to items_, which may hold hidden items as well.
std::vector<QSizeF> FlowLayout::visibleSizes(std::vector<QLayoutItem*>* shown) const {
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // hidden widgets take no place
        sizes.emplace_back(item->sizeHint());
        if (shown) shown->push_back(item);
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    return int(std::ceil(flowSize(visibleSizes(), double(width), spacing_).height()));
}

QSize FlowLayout::sizeHint() const {
    return flowSize(visibleSizes(), std::nullopt, spacing_).toSize();
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item; the height follows from heightForWidth.
    QSize smallest;
    for (const QSizeF& s : visibleSizes()) smallest = smallest.expandedTo(s.toSize());
    return smallest;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    std::vector<QLayoutItem*> shown;
    const auto sizes = visibleSizes(&shown);
    double y = rect.y();
    for (const FlowRow& row : flowRows(sizes, rect.width(), spacing_)) {
        double x = rect.x();
        for (int i : row.indices) {
            const QSizeF s = sizes[i];
            // x and y stay fractional and are rounded per item, so rounding errors do not add up
            // along a row.
            shown[i]->setGeometry(QRect(QPoint(int(std::lround(x)), int(std::lround(y))), s.toSize()));
            x += spacing_ + s.width();
        }
        y += spacing_ + row.height;
    }
}

}  // namespace quillaro
