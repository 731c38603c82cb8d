/*
 * Checks that the recording clock drops fractions of a second and stays at zero before the start.
 */
#include <gtest/gtest.h>

#include "quillaro/display/CuelineRecordingBadge.h"
#include "quillaro/display/DisplayTexts.h"

using namespace quillaro;

TEST(CuelineRecordingBadge, TheClockCountsWholeSecondsFromItsArrival) {
    struct Case {
        double started, now;
        const char* text;
    };
    // Minutes run on without hours, so 6000 seconds read 100:00; 99.6 lies before the start at
    // 100.
    for (const auto& c : {Case{100, 100, "REC 00:00"}, Case{100, 107.9, "REC 00:07"}, Case{100, 165, "REC 01:05"},
                          Case{0, 6000, "REC 100:00"}, Case{100, 99.6, "REC 00:00"}})
        EXPECT_EQ(DisplayTexts::recordingClock(CuelineRecordingBadge::elapsed(c.started, c.now)), QString(c.text))
            << c.now;
}
