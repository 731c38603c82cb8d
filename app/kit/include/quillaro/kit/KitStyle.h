#pragma once

namespace quillaro {

// Sets up the running QApplication the way every view expects: the Fusion style, Inter at 13
// pixels as the application font, and the kit's palette of the current appearance.
void applyKitStyle();

}  // namespace quillaro
