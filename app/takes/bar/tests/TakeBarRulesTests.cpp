// The take bar's rules as tables: stage by mode, the keys by mode, the ring's fractions, the live
// state's texts by recording and mode, and what each density shows.

#include <gtest/gtest.h>

#include "quillaro/takes/TakeBarRules.h"
#include "quillaro/takes/TakeOverlay.h"

namespace quillaro {
namespace {

using M = TakeBarMode;
using D = TakeBarLayout::Density;
using TakeBarRules::Key;
using TakeBarRules::KeyAction;

// Each row fixes the stage number and what all three keys do in one mode. The record key does
// nothing between rest and live, so a second press during the count neither starts nor stops a
// take. Escape changes from cancel to stop once the bar is live.
TEST(TakeBarRules, StageAndKeysByMode) {
    struct Case {
        M mode;
        int stage;
        KeyAction record, top, escape;
    };
    const Case cases[] = {
        {{M::Rest{}}, 0, KeyAction::record, KeyAction::none, KeyAction::none},
        {{M::Preparing{}}, 1, KeyAction::none, KeyAction::none, KeyAction::cancel},
        {{M::CountingDown{5}}, 2, KeyAction::none, KeyAction::none, KeyAction::cancel},
        {{M::CountingDown{1}}, 2, KeyAction::none, KeyAction::none, KeyAction::cancel},
        {{M::Recording{}}, 3, KeyAction::stop, KeyAction::top, KeyAction::stop},
        {{M::Practising{}}, 3, KeyAction::stop, KeyAction::top, KeyAction::stop},
    };
    for (const Case& c : cases) {
        // The trace prints the stage, not the row: both countdown rows show 2 and both live rows
        // show 3, so the compared values have to tell them apart.
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(TakeBarRules::stage(c.mode), c.stage);
        EXPECT_EQ(TakeBarRules::keyAction(Key::record, c.mode), c.record);
        EXPECT_EQ(TakeBarRules::keyAction(Key::top, c.mode), c.top);
        EXPECT_EQ(TakeBarRules::keyAction(Key::escape, c.mode), c.escape);
    }
}

// The fraction is (n - 1) / 5 and never goes below zero: 5 gives 0.8, 1 gives 0, and 0 and -1 give
// 0 too, not a negative arc.
TEST(TakeBarRules, TheRingShowsOneFifthLessThanTheCount) {
    const std::pair<int, double> cases[] = {{5, 0.8}, {4, 0.6}, {3, 0.4}, {2, 0.2}, {1, 0.0}, {0, 0.0}, {-1, 0.0}};
    // EXPECT_DOUBLE_EQ allows a few units in the last place. The subtraction below needs that,
    // since 1.0 - 0.8 is not exactly 0.2 in binary.
    for (const auto& [n, f] : cases) EXPECT_DOUBLE_EQ(TakeBarRules::ringFraction(n), f) << n;
    // The compact badge over the camera previews shows the count itself, a fifth more.
    for (int n = 1; n <= 5; ++n)
        EXPECT_DOUBLE_EQ(CompactCountdown::ringFraction(n) - TakeBarRules::ringFraction(n), 0.2) << n;
}

TEST(TakeBarRules, TheTakeCountIsTheSelectedScriptsRecordings) {
    const std::map<std::string, std::vector<Recording>> recordings{
        {"Talk.txt", {Recording{"/v/a.mov", {}, 1}, Recording{"/v/b.mov", {}, 1}, Recording{"/v/c.m4a", {}, 1}}}};
    // The .m4a counts beside the two .mov files, which makes 3.
    EXPECT_EQ(TakeBarRules::takeCount(ScriptItem("Talk.txt", "Talk", ScriptItem::Kind::script), recordings), 3);
    EXPECT_EQ(TakeBarRules::takeCount(ScriptItem("New.txt", "New", ScriptItem::Kind::script), recordings), 0);
    // This folder has the same id as the script with three recordings, so only its kind can bring
    // the count to 0.
    EXPECT_EQ(TakeBarRules::takeCount(ScriptItem("Talk.txt", "Talk", ScriptItem::Kind::folder, std::vector<ScriptItem>{}),
                                      recordings),
              0);
    EXPECT_EQ(TakeBarRules::takeCount(std::nullopt, recordings), 0);
}

// The recording flag outranks the mode: without it the texts are the practice ones even for
// cameraAndSound. The first flag in each expected value follows recording, and the second is true
// only when a camera records.
TEST(TakeBarRules, LiveTextsByRecordingAndMode) {
    using R = RecordingMode;
    const QString key = TakeBarRules::recordKeyText();
    EXPECT_EQ(key, QStringLiteral("Ctrl+R"));
    struct Case {
        bool recording;
        R mode;
        TakeBarRules::LiveTexts texts;
    };
    const Case cases[] = {
        {true, R::cameraAndSound,
         {"REC", "Recording", "Stop & save", "Stop and save the recording (Ctrl+R)", true, true}},
        {true, R::soundOnly, {"REC", "Recording", "Stop & save", "Stop and save the recording (Ctrl+R)", true, false}},
        {true, R::nothing,
         {"TAKE", "Not recording a file — the cueline is following you", "Stop", "Stop following your voice (Ctrl+R)",
          true, false}},
        {false, R::cameraAndSound, {"Practising", "", "Stop", "Stop following your voice (Ctrl+R)", false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeBarRules::liveTexts(c.recording, c.mode), c.texts) << c.texts.status.toStdString();
    EXPECT_EQ(TakeBarRules::backToTopHelp(), QStringLiteral("Back to the top (Ctrl+Shift+R)"));
}

TEST(TakeBarRules, WhatEachDensityShows) {
    // The extra parentheses keep the macro from splitting the braced values at their commas.
    EXPECT_EQ(TakeBarRules::liveSlots(D::full), (TakeBarRules::LiveSlots{true, true}));
    EXPECT_EQ(TakeBarRules::liveSlots(D::compact), (TakeBarRules::LiveSlots{true, false}));
    EXPECT_EQ(TakeBarRules::liveSlots(D::minimal), (TakeBarRules::LiveSlots{false, false}));
    EXPECT_EQ(TakeBarRules::restSlots(D::full), (TakeBarRules::RestSlots{true, true, true}));
    EXPECT_EQ(TakeBarRules::restSlots(D::compact), (TakeBarRules::RestSlots{false, true, true}));
    EXPECT_EQ(TakeBarRules::restSlots(D::minimal), (TakeBarRules::RestSlots{false, false, false}));
}

}  // namespace
}  // namespace quillaro
