#pragma once

namespace quillaro {

// Sets up the running QApplication the way every view expects: the Fusion style with the kit's
// focus ring, Inter at 13 pixels as the application font, the kit's palette of the current
// appearance, and its reading of pop-up buttons for assistive technology.
void applyKitStyle();

}  // namespace quillaro
