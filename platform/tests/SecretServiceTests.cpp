#include "quillaro/platform/SecretService.h"

#include <gtest/gtest.h>

#include "Command.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

// Each test has a service name of its own: tests run in parallel against one keyring daemon.
class SecretServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        test::run("secret-tool clear service " + service + " >/dev/null 2>&1");
    }
    std::string lookup() const { return test::run("secret-tool lookup service " + service).output; }
    int itemCount() const {
        const auto listing = test::run("secret-tool search --all service " + service + " 2>&1").output;
        int count = 0;
        for (std::size_t at = 0; (at = listing.find("\nlabel = ", at)) != std::string::npos; ++at) ++count;
        if (listing.rfind("label = ", 0) == 0) ++count;
        return count;
    }
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text();
};

TEST_F(SecretServiceTest, WritesReadsAndRemovesOneItemPerService) {
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    secret_service::write(service, "first");
    EXPECT_EQ(lookup(), "first");
    secret_service::write(service, std::string("sec\0nd \xff", 8));  // bytes, kept as they are
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(secret_service::read(service), std::string("sec\0nd \xff", 8));

    const auto listing = test::run("secret-tool search --all service " + service + " 2>&1").output;
    EXPECT_NE(listing.find("label = " + service), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nschema = com.tovanely.Quillaro.Password\n"), std::string::npos) << listing;

    secret_service::remove(service);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    EXPECT_NO_THROW(secret_service::remove(service));  // nothing stored is no error
}

TEST_F(SecretServiceTest, ReadsItemsOfItsSchemaOnly) {
    // Another program's item that happens to share the service attribute is neither read nor removed.
    ASSERT_EQ(test::run("secret-tool store --label=other service " + service, "not ours", true).status, 0);
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    secret_service::remove(service);
    EXPECT_EQ(lookup(), "not ours");

    ASSERT_EQ(test::run("secret-tool store --label=x xdg:schema com.tovanely.Quillaro.Password service " + service,
                        "stored elsewhere", true)
                  .status,
              0);
    EXPECT_EQ(secret_service::read(service), "stored elsewhere");
}

}  // namespace
}  // namespace quillaro
