#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Command.h"

namespace quillaro::test {

// The keyring as the system's own `secret-tool` sees it, to check what was stored.
// Service names here come from the tests themselves (no quoting needed).
struct SecretTool {
    // The item's secret, or nothing when lookup finds none.
    static std::optional<std::string> lookup(const std::string& service) {
        auto result = runQuietly("secret-tool lookup service " + service);
        if (result.status != 0) return std::nullopt;
        return std::move(result.output);
    }

    // How many items have this service attribute.
    static int count(const std::string& service) {
        const auto listing = run("secret-tool search --all service " + service + " 2>&1").output;
        int items = listing.starts_with("label = ") ? 1 : 0;
        for (std::size_t at = 0; (at = listing.find("\nlabel = ", at)) != std::string::npos; ++at) ++items;
        return items;
    }

    // Stores raw bytes as an item of the keychain's own schema, as another writer could.
    static bool store(const std::string& service, std::string_view bytes) {
        return run("secret-tool store --label=fixture xdg:schema com.tovanely.Quillaro.Password service " + service +
                       " 2>/dev/null",
                   bytes, true)
                   .status == 0;
    }

    static void clear(const std::string& service) { run("secret-tool clear service " + service + " >/dev/null 2>&1"); }
};

}  // namespace quillaro::test
