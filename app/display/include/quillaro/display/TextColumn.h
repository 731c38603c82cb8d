#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quillaro/core/ScriptWord.h"
#include "quillaro/display/CanvasLayer.h"
#include "quillaro/display/RowStrips.h"

namespace quillaro {

// The canvas's back layer: the background, the rows of cue text from their pre-rendered strips
// and the faint band on the cursor's line. It paints in device pixels, mirroring and flipping
// the rows' places itself, so that every row is a plain copy.
class TextColumn : public CanvasLayer {
public:
    // The lines' layout number changes whenever the lines do.
    void prepare(const CanvasScene& scene, double fontSize, double margin, std::uint64_t layout,
                 const std::vector<ScriptWord>& words);
    void paint(QPainter& painter, const CanvasScene& scene) override;
    // Renders one strip the coming frames will want (the next line's spoken and current strips,
    // the row about to come into view); false when none is missing.
    bool prefetch(const CanvasScene& scene);

    const RowStrips& strips() const { return strips_; }

private:
    // The rows on screen within the drawn window, as [first, end).
    static std::pair<int, int> onScreen(const CanvasScene& scene);

    RowStrips strips_;
    const std::vector<ScriptWord>* words_ = nullptr;
};

}  // namespace quillaro
