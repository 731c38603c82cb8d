#include "quillaro/library/ApiKeyStore.h"

#include <cstdio>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

// The stored secret as `secret-tool` finds it in the keyring, or nothing.
std::optional<std::string> keyringLookup(const std::string& service) {
    FILE* pipe = ::popen(("secret-tool lookup service " + service + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

TEST(APIKeyStore, SavesTrimmedKeysAndRemovesBlankOnes) {
    // A service of the test's own: tests run in parallel against one keyring.
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text() + ".openai";
    const APIKeyStore store(service);
    const APIKeyStore other(service);
    EXPECT_EQ(store.keychain.service, service);
    EXPECT_EQ(store.load(), std::nullopt);

    store.save("  sk-proj-0123456789abcdef\n");
    EXPECT_EQ(keyringLookup(service), "sk-proj-0123456789abcdef");
    EXPECT_EQ(store.load(), "sk-proj-0123456789abcdef");
    EXPECT_EQ(other.load(), "sk-proj-0123456789abcdef");  // two stores of one service see one key

    other.save(" \t ");
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(keyringLookup(service), std::nullopt);

    store.save("sk-again");
    store.remove();
    EXPECT_EQ(other.load(), std::nullopt);
    EXPECT_NO_THROW(store.remove());
}

}  // namespace
}  // namespace quillaro
