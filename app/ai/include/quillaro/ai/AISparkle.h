#pragma once

#include <QIconEngine>
#include <QPainterPath>
#include <QPen>

class QPainter;

namespace quillaro {

// The AI glyph: a large four-pointed star and a small one below it to the right, on a grid of
// 24 units scaled by the rectangle's shorter side and held to its top left corner.
namespace AISparkle {

QPainterPath path(const QRectF& rect);
// 1.3 wide, round caps and joins, miter limit 10, solid.
QPen strokeStyle(const QColor& colour);
inline constexpr double lineWidth = 1.3;
// The toolbar button's icon frame.
inline constexpr int frame = 18;

// The glyph as an icon of its own engine, stroked in the colour.
QIcon icon(const QColor& colour);
// The toolbar button's icon: the glyph's icon in an 18 × 18 frame centred in `box`.
void paintIcon(QPainter& painter, const QRectF& box, const QColor& colour);

}  // namespace AISparkle

// The glyph as an icon, stroked in one colour: drawn as a path at whatever size and pixel ratio
// it is asked for, so it stays sharp.
class AISparkleIconEngine : public QIconEngine {
public:
    explicit AISparkleIconEngine(QColor colour) : colour_(std::move(colour)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override { return new AISparkleIconEngine(colour_); }
    QString key() const override { return QStringLiteral("quillaro.aisparkle"); }

private:
    QColor colour_;
};

}  // namespace quillaro
