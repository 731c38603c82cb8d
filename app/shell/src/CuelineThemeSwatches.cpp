/*
 * Draws a row of small squares, one for each cue theme, filled with the background of that theme's
 * palette. The squares only display: they handle no clicks and change no setting.
 */
#include "quillaro/shell/CuelineThemeSwatches.h"

#include <QHBoxLayout>
#include <QPainter>

#include "quillaro/display/CuelinePalette.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// One theme's square. It has no text of its own, so the theme's title serves as tooltip and
// accessible name.
class Swatch : public QWidget {
public:
    explicit Swatch(CuelineTheme theme) : theme_(theme) {
        setFixedSize(CuelineThemeSwatches::side, CuelineThemeSwatches::side);
        setObjectName(QString::fromUtf8(rawValue(theme).data()));
        setToolTip(QString::fromStdString(title(theme)));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face(rect());
        KitPaint::roundedFill(p, face, 4, CuelineThemeSwatches::fill(theme_));
        // A one-pixel line just inside the edge.
        p.setPen(QPen(AppPalette::hairline.resolved(), 1));
        // The line sits half a pixel inside the fill, so its radius is smaller by the same amount,
        // 4 - 0.5 = 3.5, and the corners stay parallel.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }

private:
    CuelineTheme theme_;
};

}  // namespace

CuelineThemeSwatches::CuelineThemeSwatches(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Goes through all cases, so a new theme gets its swatch without a change here. The layout
    // makes this widget the parent, which deletes them.
    for (const CuelineTheme theme : allCases<CuelineTheme>()) {
        swatches_.push_back(new Swatch(theme));
        row->addWidget(swatches_.back(), 0, Qt::AlignVCenter);
    }
}

// The theme's own page colour, as the cue display paints it.
QColor CuelineThemeSwatches::fill(CuelineTheme theme) { return CuelinePalette(theme).background; }

}  // namespace quillaro
