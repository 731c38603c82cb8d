#pragma once

#include <string_view>

#include "quillaro/kit/DiffLinesView.h"

namespace quillaro {

// How one text becomes another, line by line, in the monospaced face: added lines on a green
// tint, removed ones on a red tint, and the changed words of a line replaced by one other line
// on a stronger tint. The rows are the kit's difference list, with its selection and copying.
class DiffView : public DiffLinesView {
    Q_OBJECT
public:
    explicit DiffView(QWidget* parent = nullptr);

    // Diffs the two texts and shows the result; the rows still shown keep their layouts and the
    // list its scroll position.
    void setTexts(std::string_view before, std::string_view after);

    // The look of each change, and the whole style.
    static DiffRowLook rowLook(LineChange change);
    static const DiffLinesStyle& draftStyle();
};

}  // namespace quillaro
