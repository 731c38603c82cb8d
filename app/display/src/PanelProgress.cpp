/*
 * Shows the reading position as a text above one of two bars: segments by chapter, or a plain
 * line. Both sit in the same column, and display shows one and hides the other each time it is
 * called. The position and the percentage also become the widget's accessible name and value.
 */
#include "quillaro/display/PanelProgress.h"

#include <QPainter>
#include <QVBoxLayout>

#include "AccessibleValue.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

PanelProgress::PanelProgress(const PanelPalette& palette, ChapterBar::Jump jump, QWidget* parent)
    : QWidget(parent),
      label_(new KitLabel({}, KitFonts::monospacedDigits(12), steady(palette.secondaryText), KitLabel::Lines::cut)),
      bar_(new ChapterBar(steady(palette.hairline), AppPalette::accent, PanelRules::chapterGap, std::move(jump))),
      line_(new ProgressLine(palette.hairline, [] { return AppPalette::accent.resolved(); }, 4)) {
    setAccessibleValue(*this, QString());  // before Qt makes and keeps its accessible interface
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label_);
    column->addWidget(bar_);
    column->addWidget(line_);
    // Until the first display the plain line stands alone.
    bar_->hide();
}

void PanelProgress::display(const ReadingProgress& progress, const std::optional<std::vector<PromptChapter>>& chapters,
                            int cursor, int tokenCount) {
    const QString position = QString::fromStdString(progress.label());
    label_->setText(position);
    setAccessibleName(position);
    setAccessibleValue(*this, PanelRules::percentRead(progress.fraction));
    // A single chapter would make one segment, which says no more than the line.
    // PanelCard::evaluate gives no list at all while a chapter is in focus, and that ends up at
    // the line too.
    const bool chaptered = chapters && chapters->size() >= 2;
    // The same list again animates its fills to the new cursor.
    if (chaptered) bar_->setChapters(*chapters, cursor, tokenCount);
    // Set even when the line is about to be hidden, so it is right as soon as it returns. The bar,
    // in contrast, keeps its old chapters while it is hidden.
    line_->setFraction(progress.fraction);
    bar_->setVisible(chaptered);
    line_->setVisible(!chaptered);
}

void PanelProgress::setPalette(const PanelPalette& palette) {
    label_->setColour(steady(palette.secondaryText));
    bar_->setColours(steady(palette.hairline), AppPalette::accent);
    // The line's filled part is not set here: it was given a function that resolves the accent
    // whenever it is called.
    line_->setTrack(palette.hairline);
}

}  // namespace quillaro
