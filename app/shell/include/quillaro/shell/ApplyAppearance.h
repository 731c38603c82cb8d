#pragma once

#include "quillaro/core/AppAppearance.h"

namespace quillaro {

class SystemAppearance;

// Imposes the user's appearance choice on the whole application: light or dark is forced on
// the kit; under system the kit follows the desktop's mode, live.
void apply(AppAppearance choice, SystemAppearance& system);

}  // namespace quillaro
