/*
 * A one-line section title in the demi-bold caption font and the faint palette colour.
 */
#include "quillaro/kit/PaneSectionTitle.h"

#include "quillaro/kit/KitFonts.h"

namespace quillaro {

PaneSectionTitle::PaneSectionTitle(const QString& title, QWidget* parent)
    : KitLabel(title, KitFonts::system(KitFonts::captionSize, QFont::DemiBold), AppPalette::faint, Lines::one, parent) {
}

}  // namespace quillaro
