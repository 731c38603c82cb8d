#pragma once

#include <string>

#include "quillaro/kit/DiffLinesView.h"

namespace quillaro {

class LatestDiff;

// How one text becomes another, line by line, in the monospaced face: added lines on a green
// tint, removed ones on a red tint, and the changed words of a line replaced by one other line
// on a stronger tint. The rows are the kit's difference list, with its selection and copying.
// Long texts are diffed on a worker thread; the rows then follow, and only the newest texts' rows
// are ever shown.
class DiffView : public DiffLinesView {
    Q_OBJECT
public:
    explicit DiffView(QWidget* parent = nullptr);

    // Diffs the two texts and shows the result, at once when they are short; the rows still
    // shown keep their layouts and the list its scroll position.
    void setTexts(std::string before, std::string after);
    // Whether the rows of the newest texts are still being worked out.
    bool comparing() const;

    // The look of each change, and the whole style.
    static DiffRowLook rowLook(LineChange change);
    static const DiffLinesStyle& draftStyle();

signals:
    // The rows of the newest texts are shown.
    void compared();

private:
    LatestDiff* diff_;
};

}  // namespace quillaro
