/*
 * A labelled switch with a caption for the cutout. The row decides nothing itself: a click goes
 * out through the callback, and display() brings back the state to show.
 */
#include "quillaro/camera/CutoutRow.h"

#include <QVBoxLayout>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneHeader.h"

namespace quillaro {

CutoutRow::CutoutRow(std::function<void(bool)> setOn, QWidget* parent)
    : QWidget(parent),
      switch_(new KitSwitch),
      caption_(new KitLabel(CameraTexts::cutoutCaption, KitFonts::system(KitFonts::captionSize), AppPalette::secondary,
                            KitLabel::Lines::wrap)) {
    switch_->setAccessibleName(CameraTexts::cutout);
    // The callback is called unchecked, so it must not be empty.
    connect(switch_, &KitSwitch::clicked, this, [setOn = std::move(setOn)](bool on) { setOn(on); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new PaneRow(CameraTexts::cutout, PaneRow::Layout::inline_, switch_));
    column->addWidget(caption_);
}

// Disabling affects the switch alone; the help text belongs to the whole row, where it can explain
// why the switch is off limits.
void CutoutRow::display(bool isOn, bool disabled, const QString& help) {
    switch_->setChecked(isOn);
    switch_->setEnabled(!disabled);
    setToolTip(help);
}

}  // namespace quillaro
