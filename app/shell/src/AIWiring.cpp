/*
 * Works on a copy of the AI services, so setting the defaults leaves the caller's untouched.
 */
#include "AIWiring.h"

namespace quillaro {

std::unique_ptr<AIStore> makeAIStore(const CuelineApp::Services& services) {
    AIStore::Services ai = services.ai;
    ai.defaults = services.defaults;
    return std::make_unique<AIStore>(std::move(ai));
}

}  // namespace quillaro
