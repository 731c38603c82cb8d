#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <sys/wait.h>

namespace quillaro::test {

// The keyring as the system's own `secret-tool` sees it, to check what the keychain stored.
// Service names here come from the tests themselves (no quoting needed).
struct SecretTool {
    // The item's secret, or nothing when lookup finds none.
    static std::optional<std::string> lookup(const std::string& service) {
        std::string out;
        FILE* pipe = ::popen(("secret-tool lookup service " + service + " 2>/dev/null").c_str(), "r");
        if (!pipe) return std::nullopt;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return out;
    }

    // How many items have this service attribute.
    static int count(const std::string& service) {
        std::string out;
        FILE* pipe = ::popen(("secret-tool search --all service " + service + " 2>&1").c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
        int items = 0;
        for (std::size_t at = 0; (at = out.find("label = ", at)) != std::string::npos; ++at) ++items;
        return items;
    }

    // Stores raw bytes as an item of the keychain's own schema, as another writer could.
    static bool store(const std::string& service, std::string_view bytes) {
        FILE* pipe = ::popen(("secret-tool store --label=fixture xdg:schema com.tovanely.Quillaro.Password service " +
                              service + " 2>/dev/null")
                                 .c_str(),
                             "w");
        if (!pipe) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), pipe);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static void clear(const std::string& service) {
        std::system(("secret-tool clear service " + service + " >/dev/null 2>&1").c_str());
    }
};

}  // namespace quillaro::test
