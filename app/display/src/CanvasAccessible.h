#pragma once

#include <QAccessibleWidget>

#include <map>

#include "quillaro/display/CuelineCanvas.h"

namespace quillaro {

// What a screen reader finds in the cue display canvas: a button for each control of the
// overlays ("Resume from here", "Chapter 2: The year ahead") and a static text for each part of
// the drawing that speaks for itself while it shows, the paragraph-jump announcement ("Paragraph
// 3 of 7") and the recording badge ("Recording"); the cue text itself is the reader's, not the
// listener's.
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(CuelineCanvas* canvas);
    ~CanvasAccessible() override;

    // Installs the factory that gives every canvas this interface; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    CuelineCanvas* canvas() const;

    // A part is known again by its kind and name.
    using Key = std::pair<CuelineCanvas::AccessiblePart::Kind, QString>;

private:
    mutable std::map<Key, QAccessible::Id> parts_;
};

}  // namespace quillaro
