#pragma once

namespace quillaro::PageMeasures {

// Room the document keeps beside the column, inside the viewport, so that washes and the caret
// at a line's ends are not cut; it counts towards the page's inset.
inline constexpr double columnSlack = 4;
inline constexpr double caretWidth = 2;
// A wash reaches this far past its glyphs on each side, with rounded corners.
inline constexpr double washSpread = 2;
inline constexpr double washRadius = 3;
// A moved spoken word repaints its rects grown by this much.
inline constexpr double highlightRepaintX = 4;
inline constexpr double highlightRepaintY = 2;
// Space between a heading's text, its rule and its label.
inline constexpr double labelGap = 12;
// A heading scrolled to lands this far below the top.
inline constexpr double headingScrollGap = 24;

}  // namespace quillaro::PageMeasures
