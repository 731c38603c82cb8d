/*
 * Shows a draft as a line diff against an earlier text. setTexts() hands both texts to LatestDiff,
 * whose callback installs the resulting lines and then emits compared(). Colours and spacing come
 * from one shared style, which calls rowLook() for each kind of line.
 */
#include "quillaro/ai/DiffView.h"

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/LatestDiff.h"

namespace quillaro {

namespace {

// The same colour and opacity in light and dark mode.
constexpr DynamicColour tinted(FixedColour colour, double opacity) { return {colour.rgb, colour.rgb, opacity, opacity}; }

}  // namespace

DiffRowLook DiffView::rowLook(LineChange change) {
    const auto sign = quillaro::marker(change);
    const QString text = QString::fromUtf8(sign.data(), qsizetype(sign.size()));
    switch (change) {
        case LineChange::added:
            return {text, AppPalette::both(AppPalette::green), AppPalette::ink, tinted(AppPalette::green, 0.12), false};
        case LineChange::removed:
            return {text, AppPalette::both(AppPalette::red), AppPalette::ink, tinted(AppPalette::red, 0.10), false};
        case LineChange::context: break;
    }
    DynamicColour faintMark = AppPalette::secondary;
    // Context markers are dimmed to half so that the signs of changed lines stand out.
    faintMark.lightAlpha = faintMark.darkAlpha = 0.5;
    return {text, faintMark, AppPalette::secondary, std::nullopt, false};
}

// Built once, on the first call: the fonts need a running QGuiApplication, which a constant set up
// at load time would not have.
const DiffLinesStyle& DiffView::draftStyle() {
    static const DiffLinesStyle style = [] {
        DiffLinesStyle s;
        s.textFont = KitFonts::monospaced(12.5);
        s.markerFont = KitFonts::monospaced(12, QFont::DemiBold);
        s.look = &DiffView::rowLook;
        s.insertBackground = tinted(AppPalette::green, 0.30);
        s.deleteBackground = tinted(AppPalette::red, 0.28);
        s.wordText = AppPalette::ink;
        s.listInset = 6;
        s.rowSpacing = 0;
        s.outerInset = 0;
        s.innerInsetX = 10;
        s.innerInsetY = 2;
        s.markerWidth = 10;
        s.markerSpacing = 6;
        s.cornerRadius = 0;
        s.entrance = false;
        return s;
    }();
    return style;
}

// The lines are set before compared() is emitted, because listeners read lines() to count the
// changes.
DiffView::DiffView(QWidget* parent)
    : DiffLinesView(draftStyle(), {}, parent), diff_(new LatestDiff([this](std::vector<DiffLine> lines) {
          setLines(std::move(lines));
          emit compared();
      }, this)) {}

void DiffView::setTexts(std::string before, std::string after) { diff_->request(std::move(before), std::move(after)); }

bool DiffView::comparing() const { return diff_->busy(); }

}  // namespace quillaro
