#pragma once

#include <memory>

#include "quillaro/shell/CuelineApp.h"

namespace quillaro {

// The application's AI store, the first store it makes: over the application's user defaults
// and the AI services it was given.
std::unique_ptr<AIStore> makeAIStore(const CuelineApp::Services& services);

}  // namespace quillaro
