#include "quillaro/platform/SecretService.h"

#include <gtest/gtest.h>

#include "Command.h"
#include "SecretTool.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

// Each test has a service name of its own: tests run in parallel against one keyring daemon.
class SecretServiceTest : public ::testing::Test {
protected:
    void TearDown() override { test::SecretTool::clear(service); }
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text();
};

TEST_F(SecretServiceTest, WritesReadsAndRemovesOneItemPerService) {
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    secret_service::write(service, "first");
    EXPECT_EQ(test::SecretTool::lookup(service), "first");
    secret_service::write(service, std::string("sec\0nd \xff", 8));  // bytes, kept as they are
    EXPECT_EQ(test::SecretTool::count(service), 1);
    EXPECT_EQ(secret_service::read(service), std::string("sec\0nd \xff", 8));

    const auto listing = test::run("secret-tool search --all service " + service + " 2>&1").output;
    EXPECT_NE(listing.find("label = " + service), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nschema = com.tovanely.Quillaro.Password\n"), std::string::npos) << listing;

    secret_service::remove(service);
    EXPECT_EQ(test::SecretTool::count(service), 0);
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    EXPECT_NO_THROW(secret_service::remove(service));  // nothing stored is no error
}

TEST_F(SecretServiceTest, ReadsItemsOfItsSchemaOnly) {
    // Another program's item that happens to share the service attribute is neither read nor removed.
    ASSERT_EQ(test::run("secret-tool store --label=other service " + service, "not ours", true).status, 0);
    EXPECT_EQ(secret_service::read(service), std::nullopt);
    secret_service::remove(service);
    EXPECT_EQ(test::SecretTool::lookup(service), "not ours");

    ASSERT_TRUE(test::SecretTool::store(service, "stored elsewhere"));
    EXPECT_EQ(secret_service::read(service), "stored elsewhere");
}

}  // namespace
}  // namespace quillaro
