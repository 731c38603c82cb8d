// A fixed cadence on a hand-moved clock, where a tick's work takes the clock time it is given.

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <map>
#include <vector>

#include "quillaro/engine/TickCadence.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;

struct Ticks {
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    double start = timeline->uptime();
    std::map<int, Timeline::Duration> work;  // by tick, from 0
    std::vector<double> at;                  // each tick's time from the start, in 60ths of a second
    bool stop = false;
};

QCoro::Task<> tick(Ticks* ticks) {
    TickCadence cadence(ticks->timeline, 60);
    for (int n = 0; !ticks->stop; ++n) {
        co_await cadence.next();
        ticks->at.push_back((ticks->timeline->uptime() - ticks->start) * 60);
        if (const auto work = ticks->work.find(n); work != ticks->work.end()) {
            ticks->timeline->advance(work->second);  // the work runs on the clock
        }
    }
}

TEST(TickCadence, TicksOnTheDeadlinesWhateverTheWorkTakes) {
    struct Case {
        const char* name;
        std::map<int, Timeline::Duration> work;
        std::vector<int> deadlines;  // of the first ticks
    };
    const std::vector<Case> cases = {
        {"no work", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Short of the next deadline: the next tick is still on it.
        {"late work", {{1, 10ms}, {2, 16ms}}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Past one or more deadlines: those ticks are skipped, not made up in a burst.
        {"one deadline missed", {{1, 20ms}}, {1, 2, 4, 5, 6, 7, 8, 9}},
        {"three deadlines missed", {{0, 60ms}, {4, 17ms}}, {1, 5, 6, 7, 8, 10, 11, 12}},
        {"late twice running", {{1, 20ms}, {2, 20ms}}, {1, 2, 4, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ticks ticks;
        ticks.work = c.work;
        auto task = tick(&ticks);
        ticks.timeline->advance(200ms);
        ticks.stop = true;
        ticks.timeline->advance(20ms);
        ASSERT_GE(ticks.at.size(), c.deadlines.size());
        for (std::size_t k = 0; k < c.deadlines.size(); ++k) {
            EXPECT_NEAR(ticks.at[k], c.deadlines[k], 1e-4) << "tick " << k;
        }
    }
}

TEST(TickCadence, SixtyTicksEachSecond) {
    Ticks ticks;
    auto task = tick(&ticks);
    ticks.timeline->advance(10s + 1ms);
    EXPECT_EQ(ticks.at.size(), 600u);
    ticks.stop = true;
    ticks.timeline->advance(20ms);
}

}  // namespace
}  // namespace quillaro
