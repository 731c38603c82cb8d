/*
 * Builds a window of sample kit widgets with fixed texts and values: a main area, a divider and a
 * side pane, side by side. Widgets are mostly made without a parent and get one when their layout
 * joins the tree, which ends at the window. The window itself has no parent and comes back hidden,
 * so the caller shows it and deletes it, and the rest goes with it.
 */
#include "quillaro/kit/testing/KitGallery.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/CollapsibleSection.h"
#include "quillaro/kit/FlowLayout.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneGroup.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/RefreshButton.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/kit/WindowChrome.h"

namespace quillaro::test {

namespace {

// A side pane in the sidebar colour.
class SidePane : public QWidget {
public:
    SidePane() {
        // A plain child widget paints no background unless this is set. Naming a palette role
        // instead of a colour lets the pane follow a palette change.
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::AlternateBase);
    }
};

QWidget* chip(const QString& text) {
    auto* button = new SheetButton(text, SheetButton::Kind::quiet);
    button->setFixedHeight(40);
    return button;
}

}  // namespace

QWidget* makeKitGallery() {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quillaro"));
    // Owned by the window as its child, so no pointer is kept. Its constructor styles the window
    // at once, and it stays out of the layout, having no size.
    new WindowChrome(window);
    auto* row = new QHBoxLayout(window);
    // Without margins or spacing the side pane and divider reach the window's edges.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* main = new QWidget;
    auto* mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(16, 8, 16, 16);
    auto* toolbar = new QHBoxLayout;
    auto* library = new ToolbarIconButton("Library", Symbol("sidebar.left"), "Hide the library");
    // One button of the four is on, so the picture holds both looks.
    library->setOn(true);
    toolbar->addWidget(library);
    toolbar->addWidget(new ToolbarIconButton("Camera", Symbol("video"), "Show the camera"));
    toolbar->addWidget(new ToolbarIconButton("Sound", Symbol("waveform"), "Show the sound"));
    toolbar->addWidget(new ToolbarIconButton("AI", Symbol("sparkles"), "Show the assistant"));
    // Takes the spare width, which pushes the refresh button to the right end.
    toolbar->addStretch();
    toolbar->addWidget(new RefreshButton("Look again", {}));
    // Joining the column makes the toolbar's buttons children of the main area; until here they
    // had no parent.
    mainColumn->addLayout(toolbar);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(6, chips);
    for (const char* text : {"Shorter", "Warmer", "Add a hook", "More direct", "Fix the grammar"}) flow->addWidget(chip(text));
    mainColumn->addWidget(chips);
    // Takes the spare height, so the link and the buttons below sit at the bottom.
    mainColumn->addStretch();
    // The alignment keeps the link at its own width instead of stretching it across the column.
    mainColumn->addWidget(new InkLinkButton("Show last recording", AppPalette::accent), 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new SheetButton("Not now", SheetButton::Kind::quiet));
    buttons->addWidget(new SheetButton("Continue", SheetButton::Kind::primary, true));
    mainColumn->addLayout(buttons);
    // Only the main area has a stretch factor, so it takes the width the others leave: at 900
    // wide, 600 less the divider.
    row->addWidget(main, 1);

    row->addWidget(new PaneDivider);
    auto* pane = new SidePane;
    pane->setFixedWidth(300);
    auto* paneColumn = new QVBoxLayout(pane);
    paneColumn->setContentsMargins(0, 0, 0, 0);
    paneColumn->setSpacing(0);
    auto* header = new PaneHeader("Appearance", QStringLiteral("Cue display"),
                                  PaneHeader::Icon{Symbol("textformat.size.larger"), AppPalette::secondary});
    header->addTrailing(new PaneHeaderRaisedButton("Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Save a version"));
    header->addTrailing(new PaneHeaderButton(Symbol("xmark"), "Hide appearance"));
    paneColumn->addWidget(header);
    auto* type = new CollapsibleSection("Type", true, {});
    type->contentLayout()->addWidget(new SliderRow("Text size", 48, 24, 160, 2, "48 pt", {}));
    type->contentLayout()->addWidget(new SliderRow("Line spacing", 1.2, 0.8, 2.0, 0.05, "1.20×", {}));
    paneColumn->addWidget(type);
    auto* layout = new CollapsibleSection("Layout", true, {});
    layout->contentLayout()->addWidget(new SwitchRow("Eye-line mark", true, {}));
    layout->contentLayout()->addWidget(new SwitchRow("Mirror horizontally", false, {}));
    layout->contentLayout()->addWidget(
        new OverlayCaption("Mirroring is for a beam-splitter glass in front of the camera.", AppPalette::faint));
    paneColumn->addWidget(layout);
    paneColumn->addWidget(new CollapsibleSection("Colours", false, {}));
    auto* group = new PaneGroup;
    // The column has no margins of its own, so the group brings its inset itself.
    group->setContentsMargins(14, 12, 14, 12);
    group->add(new PaneRow("Frame rate", PaneRow::Layout::inline_,
                           new KitLabel("30 fps", KitFonts::system(12), AppPalette::ink)));
    group->add(new PanePair(new PaneRow("Mirror", PaneRow::Layout::stacked, new KitLabel("On", KitFonts::system(12), AppPalette::ink)),
                            new PaneRow("Guides", PaneRow::Layout::stacked, new KitLabel("Thirds", KitFonts::system(12), AppPalette::ink))));
    paneColumn->addWidget(group);
    // Keeps the sections packed at the top when the pane is taller than they need.
    paneColumn->addStretch();
    row->addWidget(pane);
    window->resize(900, 600);
    return window;
}

}  // namespace quillaro::test
