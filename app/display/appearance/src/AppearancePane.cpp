/*
 * Stacks a fixed header over the appearance controls and paints the sidebar colour behind both.
 * The hide button only clears the inspector flag in the settings; it does not hide the widget
 * itself.
 */
#include "quillaro/appearance/AppearancePane.h"

#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/PaneHeader.h"

namespace quillaro {

// The hide button's action keeps a reference to the settings, so they must outlive the pane.
AppearancePane::AppearancePane(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                               UserDefaults& defaults, AppearanceControls::Services services, QWidget* parent)
    : QWidget(parent),
      header_(new PaneHeader(DisplayTexts::appearance(), std::nullopt, std::nullopt, DisplayTexts::appearanceHelp())),
      hide_(new PaneHeaderButton(Symbol("xmark"), DisplayTexts::hideAppearance(),
                                 [&settings] { settings.setShowInspector(false); })),
      controls_(new AppearanceControls(session, settings, take, defaults, std::move(services))) {
    header_->addTrailing(hide_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    // The stretch gives all spare height to the controls, so the header keeps its own.
    column->addWidget(controls_, 1);
}

void AppearancePane::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::sidebar.resolved()); }

}  // namespace quillaro
