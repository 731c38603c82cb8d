#pragma once

// The network as a test decides it: the browse results of each service type, reported to the
// browsers watching it whenever the test changes them, and the loopback port each service
// resolves to.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/link-transport/BrowseSource.h"
#include "quillaro/link-transport/ServiceResolver.h"

namespace quillaro::test {

class FakeBrowsing final : public BrowseSource {
public:
    std::unique_ptr<Watch> watch(const std::string& serviceType, Changed changed) override {
        std::vector<Result> now;
        {
            std::lock_guard lock(mutex_);
            ++watches_;
            watchers_[serviceType] = changed;
            now = results_[serviceType];
        }
        changed(now);
        return std::make_unique<Handle>(this, serviceType);
    }

    // Replaces the results of the type and reports them.
    void show(const std::string& serviceType, std::vector<Result> results) {
        Changed changed;
        {
            std::lock_guard lock(mutex_);
            results_[serviceType] = results;
            if (const auto found = watchers_.find(serviceType); found != watchers_.end()) changed = found->second;
        }
        if (changed) changed(std::move(results));
    }

    int watches() const {
        std::lock_guard lock(mutex_);
        return watches_;
    }
    int stopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    // One service seen on one interface.
    static Result seen(const std::string& name, const std::string& type, const LinkInterface& on,
                       std::optional<std::string> id = std::nullopt) {
        return {name, type, "local", on, std::move(id)};
    }

private:
    struct Handle final : Watch {
        FakeBrowsing* source;
        std::string type;
        Handle(FakeBrowsing* s, std::string t) : source(s), type(std::move(t)) {}
        ~Handle() override {
            std::lock_guard lock(source->mutex_);
            ++source->stopped_;
            source->watchers_.erase(type);
        }
    };

    mutable std::mutex mutex_;
    std::map<std::string, Changed> watchers_;
    std::map<std::string, std::vector<Result>> results_;
    int watches_ = 0;
    int stopped_ = 0;
};

// Resolves the services it was told of to 127.0.0.1, fails the others, and answers nothing at
// all for the names it is told to keep silent about; it keeps the names it was asked for.
class FakeResolver final : public ServiceResolver {
public:
    void place(const std::string& name, const std::string& type, std::uint16_t port) {
        std::lock_guard lock(mutex_);
        ports_[{name, type}] = port;
    }
    void neverAnswer(const std::string& name) {
        std::lock_guard lock(mutex_);
        silent_.insert(name);
    }

    void resolve(const LinkEndpoint::Service& service, const std::optional<std::string>&,
                 std::function<void(Outcome)> done) override {
        std::optional<std::uint16_t> port;
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(service.name);
            if (silent_.count(service.name)) return;
            if (const auto found = ports_.find({service.name, service.type}); found != ports_.end()) port = found->second;
        }
        if (port) {
            done(Resolved{QHostAddress::LocalHost, *port});
        } else {
            done(std::string("No such service."));
        }
    }

    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::uint16_t> ports_;
    std::set<std::string> silent_;
    std::vector<std::string> asked_;
};

}  // namespace quillaro::test
