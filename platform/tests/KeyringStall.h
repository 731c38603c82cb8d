#pragma once

#include <future>

#include "quillaro/platform/SecretService.h"

namespace quillaro::test {

// A keyring that does not answer until released: a job holds the keyring thread until then.
struct KeyringStall {
    std::promise<void> answer;
    KeyringStall() { secret_service::post([held = answer.get_future().share()] { held.wait(); }); }
    ~KeyringStall() { release(); }
    void release() {
        try {
            answer.set_value();
        } catch (const std::future_error&) {
            // Released already.
        }
    }
};

}  // namespace quillaro::test
