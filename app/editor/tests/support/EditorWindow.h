/*
 * Puts a rig's view and toolbar into one window and gives tests short ways to the parts they use.
 * The constructor returns after the window is shown and pending events have run.
 */
#pragma once

// The main window's content as the shell lays it out: the editor view's toolbar above the view,
// in a window of its own, shown.

#include <QTest>
#include <QVBoxLayout>

#include "support/EditorViewRig.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/editor/SidePaneRow.h"

namespace quillaro::test {

struct EditorWindow {
    EditorViewRig rig;
    QWidget window;

    explicit EditorWindow(EditorViewRig::Options options = {}, QSize size = {1400, 820}) : rig(std::move(options)) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(rig.view->toolbar());
        column->addWidget(rig.view.get(), 1);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }
    ~EditorWindow() {
        // The layout made the window the parent of both widgets, and the window, declared after
        // the rig, is destroyed first. Without this it would delete the view that the rig's
        // unique_ptr still owns; the toolbar goes back under the view and is deleted with it.
        rig.view->setParent(nullptr);
        rig.view->toolbar()->setParent(rig.view.get());
    }

    SidePaneRow& row() const { return *rig.view->paneRow(); }
    PageTextView& page() const { return *rig.view->page()->text()->page(); }
    bool running() const { return std::holds_alternative<session_phase::Running>(rig.session->phase()); }
};

}  // namespace quillaro::test
