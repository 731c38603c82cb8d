#pragma once

#include <QImage>

#include <cstdint>
#include <map>
#include <vector>

#include "quillaro/core/PromptLine.h"
#include "quillaro/core/ScriptWord.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/display/PromptLineText.h"

namespace quillaro {

// The cue text's rows rendered once into opaque strips of device pixels, already mirrored and
// flipped as the display is, so that a frame copies them instead of shaping and filling glyphs:
// a row is one copy, and the cursor's row three (its spoken, current and upcoming words, cut
// between words). A row's strip runs from the canvas's left edge to the end of its ink.
class RowStrips {
public:
    struct Style {
        CuelinePalette palette{CuelineTheme::classic};
        double fontSize = 60;
        double pitch = 84;
        double margin = 64;
        double canvasWidth = 0;
        bool mirrored = false;
        bool flipped = false;
        double devicePixelRatio = 1;

        bool operator==(const Style&) const = default;
    };

    struct Strip {
        QImage image;  // device pixels, mirrored and flipped as the style says
        // In points of the unmirrored row: where word k's colour begins (k from 0 to the word
        // count, the last being the strip's end); empty for a heading.
        std::vector<double> cuts;
        double width = 0;  // points
    };

    // A different style, or another layout (told apart by its number), drops every strip.
    void prepare(const Style& style, std::uint64_t layout, const std::vector<PromptLine>& lines,
                 const std::vector<ScriptWord>& words);

    // The row's strip in the tone (headings have one, under any tone); rendered when missing.
    // Blank rows have none.
    const Strip* strip(int row, WordTone tone);
    bool has(int row, WordTone tone) const;
    // Drops the strips of rows outside [first, end).
    void keep(int first, int end);

    const Style& style() const { return style_; }
    // How many strips have been rendered since the cache was made.
    int renders() const { return renders_; }
    std::size_t size() const { return strips_.size(); }

private:
    Strip render(const PromptLine& line, WordTone tone) const;

    Style style_;
    const std::vector<PromptLine>* lines_ = nullptr;
    const std::vector<ScriptWord>* words_ = nullptr;
    std::uint64_t layout_ = 0;
    std::map<std::pair<int, WordTone>, Strip> strips_;
    int renders_ = 0;
};

}  // namespace quillaro
