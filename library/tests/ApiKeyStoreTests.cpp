#include "quillaro/library/ApiKeyStore.h"

#include <gtest/gtest.h>

#include "SecretTool.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

TEST(APIKeyStore, SavesTrimmedKeysAndRemovesBlankOnes) {
    // A service of the test's own: tests run in parallel against one keyring.
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text() + ".openai";
    const APIKeyStore store(service);
    const APIKeyStore other(service);
    EXPECT_EQ(store.keychain.service, service);
    EXPECT_EQ(store.load(), std::nullopt);

    store.save("  sk-proj-0123456789abcdef\n");
    EXPECT_EQ(test::SecretTool::lookup(service), "sk-proj-0123456789abcdef");
    EXPECT_EQ(store.load(), "sk-proj-0123456789abcdef");
    EXPECT_EQ(other.load(), "sk-proj-0123456789abcdef");  // two stores of one service see one key

    other.save(" \t ");
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(test::SecretTool::lookup(service), std::nullopt);

    store.save("sk-again");
    store.remove();
    EXPECT_EQ(other.load(), std::nullopt);
    EXPECT_NO_THROW(store.remove());
}

}  // namespace
}  // namespace quillaro
