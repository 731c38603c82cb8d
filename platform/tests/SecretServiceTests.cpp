#include "quillaro/platform/SecretService.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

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

// Every call goes to one keyring thread: posted jobs run there in the order given, a call from a
// job runs in place, and calls from other threads wait for their turn.
TEST_F(SecretServiceTest, PostedJobsRunInOrderOnOneThreadThatIsNoCallers) {
    secret_service::write(service, "kept");
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> ran;
    std::optional<std::string> readInJob;
    std::promise<void> last;
    for (int i = 0; i < 3; ++i) {
        secret_service::post([&, i] {
            if (i == 1) readInJob = secret_service::read(service);
            std::lock_guard lock(mutex);
            ran.emplace_back(i, std::this_thread::get_id());
            if (i == 2) last.set_value();
        });
    }
    ASSERT_EQ(last.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ran[i].first, i);
        EXPECT_EQ(ran[i].second, ran[0].second);
    }
    EXPECT_NE(ran[0].second, std::this_thread::get_id());
    EXPECT_EQ(readInJob, "kept");
}

TEST_F(SecretServiceTest, CallsFromManyThreadsAtOnceEachGetTheirOwnAnswers) {
    std::vector<std::string> services;
    for (int t = 0; t < 6; ++t) services.push_back(service + "." + std::to_string(t));
    std::vector<std::vector<std::optional<std::string>>> answers(services.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < services.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 8; ++round) {
                secret_service::write(services[t], std::to_string(t) + "/" + std::to_string(round));
                answers[t].push_back(secret_service::read(services[t]));
            }
            secret_service::remove(services[t]);
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < services.size(); ++t) {
        ASSERT_EQ(answers[t].size(), 8u);
        for (int round = 0; round < 8; ++round)
            EXPECT_EQ(answers[t][round], std::to_string(t) + "/" + std::to_string(round));
        EXPECT_EQ(test::SecretTool::count(services[t]), 0);
    }
}

}  // namespace
}  // namespace quillaro
