/*
 * Records analytics traffic in memory instead of sending it. Calls on the client append a line to
 * a shared record, and set-up and capture also keep their argument. The record is held through a
 * shared pointer, so a test that keeps its own copy can still read it after the client is
 * destroyed.
 */
#pragma once

// An analytics client that keeps what it is asked to do.

#include <memory>
#include <string>
#include <vector>

#include "quillaro/shell/AnalyticsClient.h"

namespace quillaro::testing {

struct AnalyticsCalls {
    std::vector<std::string> log;  // "setUp", "capture launched", "reset", "close"
    std::vector<AnalyticsConfiguration> configurations;
    // One entry per capture, in the order of the "capture ..." lines in log; the other calls add
    // nothing here.
    std::vector<Json> properties;
};

class FakeAnalyticsClient final : public AnalyticsClient {
public:
    explicit FakeAnalyticsClient(std::shared_ptr<AnalyticsCalls> calls) : calls_(std::move(calls)) {}
    void setUp(AnalyticsConfiguration configuration) override {
        calls_->log.push_back("setUp");
        calls_->configurations.push_back(std::move(configuration));
    }
    void capture(const std::string& event, const Json& properties) override {
        calls_->log.push_back("capture " + event);
        calls_->properties.push_back(properties);
    }
    void reset() override { calls_->log.push_back("reset"); }
    void close() override { calls_->log.push_back("close"); }

    static auto factory(std::shared_ptr<AnalyticsCalls> calls) {
        return [calls]() -> std::unique_ptr<AnalyticsClient> { return std::make_unique<FakeAnalyticsClient>(calls); };
    }

private:
    std::shared_ptr<AnalyticsCalls> calls_;
};

}  // namespace quillaro::testing
