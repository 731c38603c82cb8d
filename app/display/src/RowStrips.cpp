/*
 * Renders prompt rows into images, one per row and tone, and keeps them until the style or layout
 * number changes or keep() drops them. prepare() has to run before the other calls, and the lines
 * and words given to it must stay alive, as only their addresses are held. strip() renders what is
 * not cached yet, while has() only looks.
 */
#include "quillaro/display/RowStrips.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "quillaro/display/CuelineFont.h"
#include "quillaro/display/PromptHeadingRow.h"

namespace quillaro {

void RowStrips::prepare(const Style& style, std::uint64_t layout, const std::vector<PromptLine>& lines,
                        const std::vector<ScriptWord>& words) {
    // Cached strips are matched by style and layout number alone, so the caller has to pass a new
    // number whenever the lines change.
    if (!(style == style_) || layout != layout_) {
        strips_.clear();
        style_ = style;
        layout_ = layout;
    }
    lines_ = &lines;
    words_ = &words;
}

bool RowStrips::has(int row, WordTone tone) const {
    const auto& line = (*lines_)[std::size_t(row)];
    return strips_.count({row, line.heading ? WordTone::upcoming : tone}) > 0;
}

// Gives null for a blank line that is no heading. A heading has a single strip, filed under
// `upcoming`. The pointer leads into the cache, so it must not be held past a prepare() that
// clears or a keep() that erases its row.
const RowStrips::Strip* RowStrips::strip(int row, WordTone tone) {
    const auto& line = (*lines_)[std::size_t(row)];
    if (line.heading) tone = WordTone::upcoming;
    else if (line.isBlank()) return nullptr;
    auto found = strips_.find({row, tone});
    if (found == strips_.end()) {
        found = strips_.emplace(std::pair{row, tone}, render(line, tone)).first;
        ++renders_;
    }
    return &found->second;
}

void RowStrips::keep(int first, int end) {
    std::erase_if(strips_, [&](const auto& entry) { return entry.first.first < first || entry.first.first >= end; });
}

RowStrips::Strip RowStrips::render(const PromptLine& line, WordTone tone) const {
    const double dpr = style_.devicePixelRatio;
    const auto& palette = style_.palette;
    Strip strip;
    QTextLayout layout;
    double textHeight = 0;
    if (line.heading) {
        strip.width = std::max(0.0, style_.canvasWidth - style_.margin);
    } else {
        layout.setText(lineText(line));
        layout.setFont(CuelineFont{style_.fontSize}.font());
        layout.beginLayout();
        QTextLine text = layout.createLine();
        // So wide a line holds the whole text; breaking into rows was settled before.
        text.setLineWidth(1e9);
        layout.endLayout();
        textHeight = text.height();
        // Cut halfway through each space, where no glyph of an upright face reaches.
        const auto spans = wordSpans(line, *words_);
        // A row of n words gets n + 1 cuts, from 0 to the strip's width. With a margin of 40, a
        // word ending at 50 and the next starting at 56, the cut between them is at 93.
        strip.cuts.push_back(0);
        for (std::size_t k = 1; k < spans.size(); ++k) {
            const double end = text.cursorToX(spans[k - 1].upperBound);
            const double start = text.cursorToX(spans[k].lowerBound);
            strip.cuts.push_back(style_.margin + (end + start) / 2);
        }
        strip.width = std::min(style_.canvasWidth, std::ceil(style_.margin + text.naturalTextWidth() + style_.fontSize * 0.25));
        strip.cuts.push_back(strip.width);
    }
    strip.width = std::max(strip.width, 1.0);
    // At least one pixel each way, as a painter cannot open on an empty image.
    QImage image(std::max(1, int(std::ceil(strip.width * dpr))), std::max(1, int(std::ceil(style_.pitch * dpr))),
                 QImage::Format_RGB32);
    image.fill(palette.background);
    {
        // The inner block ends the painter before the image is turned and moved out.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(dpr, dpr);
        if (line.heading) {
            PromptHeadingRow::paint(painter, QRectF(style_.margin, 0, strip.width - style_.margin, style_.pitch),
                                    QString::fromStdString(*line.heading), palette, style_.fontSize);
        } else {
            const QColor colour = tone == WordTone::spoken    ? palette.spoken
                                  : tone == WordTone::current ? palette.current
                                                              : palette.upcoming;
            painter.setPen(colour);
            layout.draw(&painter, QPointF(style_.margin, (style_.pitch - textHeight) / 2));
        }
    }
    // The turn comes after drawing, so `cuts` still count from the left of the unmirrored row.
    if (style_.mirrored || style_.flipped) image = image.mirrored(style_.mirrored, style_.flipped);
    strip.image = std::move(image);
    return strip;
}

}  // namespace quillaro
