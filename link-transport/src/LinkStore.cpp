#include "quillaro/link-transport/LinkStore.h"

namespace quillaro {

Uuid LinkStore::deviceID() const {
    if (auto text = identity.read()) {
        if (auto id = Uuid::parse(*text)) return *id;
    }
    const Uuid fresh = Uuid::random();
    try {
        identity.write(fresh.text());
    } catch (const Keychain::Failure&) {
        // The device then shows up as a new one on every start; nothing more can be done.
    }
    return fresh;
}

}  // namespace quillaro
