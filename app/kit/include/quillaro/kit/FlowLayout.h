#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>

#include <optional>
#include <span>
#include <vector>

namespace quillaro {

// One row of a flow: the items in it (their positions in the item list), its width with the
// spacings, and the height of its tallest item.
struct FlowRow {
    std::vector<int> indices;
    double width = 0;
    double height = 0;
    bool operator==(const FlowRow&) const = default;
};

// Items at their ideal sizes, left to right, a new row when the next would pass `maxWidth` (one
// that exactly reaches it still fits). An item wider than the width starts a row of its own.
std::vector<FlowRow> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing);
// The size a flow wants: the proposed width when there is one, else the widest row; the rows'
// heights with the spacings between them.
QSizeF flowSize(std::span<const QSizeF> sizes, std::optional<double> proposedWidth, double spacing);

// A layout that wraps its widgets onto rows at their size hints, top-aligned in each row.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(double spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> visibleSizes(std::vector<QLayoutItem*>* shown = nullptr) const;

    double spacing_;
    QList<QLayoutItem*> items_;
};

}  // namespace quillaro
