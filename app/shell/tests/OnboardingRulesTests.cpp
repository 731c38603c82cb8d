// The onboarding sheet's rules: the primary button by step and condition, the model step's status
// line, the microphone card, the welcome words, the step dots and the bold runs of a tip.

#include <gtest/gtest.h>

#include "quillaro/shell/OnboardingRules.h"

using namespace quillaro;
using Step = OnboardingState::Step;
using A = MicrophoneAccess;

// Compares the onboarding rules with tables of inputs and expected looks, without building a
// widget. Each rule is called with its whole input, so no state passes from one case to the next,
// and a scoped trace names the row that failed. The button and the status line choose one answer
// from several conditions, so their rows set conditions against each other to show which one wins.
// The remaining tests cover the microphone card, the tone of the welcome words, the step dots and
// the change of tip text into bold runs and HTML.
TEST(OnboardingRules, ThePrimaryButtonFollowsStepAndCondition) {
    struct Case {
        Step step;
        bool installed;
        A microphone;
        const char* title;
        OnboardingAction action;
    };
    // The installed flag matters only on the model step and the microphone only on its own step.
    // The other columns therefore hold values that must be ignored, such as a denied microphone on
    // the welcome step, which still gives Continue. On the microphone step the three answers other
    // than authorized share one button.
    const Case cases[] = {
        {Step::welcome, false, A::denied, "Continue", OnboardingAction::goForward},
        {Step::model, false, A::authorized, "Download", OnboardingAction::install},
        {Step::model, true, A::denied, "Continue", OnboardingAction::goForward},
        {Step::microphone, true, A::authorized, "Continue", OnboardingAction::goForward},
        {Step::microphone, true, A::denied, "Allow Microphone", OnboardingAction::requestMicrophone},
        {Step::microphone, false, A::notDetermined, "Allow Microphone", OnboardingAction::requestMicrophone},
        {Step::microphone, false, A::restricted, "Allow Microphone", OnboardingAction::requestMicrophone},
        {Step::assistants, false, A::denied, "Continue", OnboardingAction::goForward},
        {Step::ready, false, A::denied, "Start Reading", OnboardingAction::finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.step));
        EXPECT_EQ(OnboardingRules::primaryTitle(c.step, c.installed, c.microphone).toStdString(), c.title);
        // Title and action come from separate functions, so both are checked to keep the button's
        // words in line with what it does.
        EXPECT_EQ(OnboardingRules::primaryAction(c.step, c.installed, c.microphone), c.action);
    }
    EXPECT_FALSE(OnboardingRules::backShown(Step::welcome));
    EXPECT_TRUE(OnboardingRules::backShown(Step::model));
    EXPECT_TRUE(OnboardingRules::backShown(Step::ready));
}

TEST(OnboardingRules, TheModelStatusLineTakesTheFirstRuleThatHolds) {
    using K = ModelStatusLine::Kind;
    using namespace session_phase;
    // Exactly half: 4,940,000 of 9,880,000 bytes gives a fraction of 0.5, and the text rounds the
    // two to 5 MB and 10 MB.
    const ModelDownloadProgress half{4'940'000, 9'880'000};
    // An expected size of 0 means the size is unknown. The line then tells only what has arrived,
    // and the fraction stays 0 instead of being divided by zero.
    const ModelDownloadProgress unknownSize{12'000'000, 0};
    struct Case {
        const char* name;
        CuelineSessionPhase phase;
        std::optional<ModelDownloadProgress> download;
        bool installed;
        bool hasRoom;
        SpeechModel chosen;
        K kind;
        const char* text;
        double fraction;
    };
    // The order the rows pin down: loading comes first, as a download if there is progress and as
    // preparing if not; then installed, then failed, then little room, then nothing. Several rows
    // make a later rule true as well. The failed row also has no room, for example, and must still
    // show the failure rather than the disk warning.
    const Case cases[] = {
        {"loading, nothing measured yet", Loading{}, std::nullopt, true, false, SpeechModel::lowLatency, K::preparing,
         "Getting the model ready for this computer. This happens once and can take a few minutes.", 0},
        {"loading beats installed", Loading{}, half, true, true, SpeechModel::lowLatency, K::downloading,
         "Downloading — 5 MB of about 10 MB", 0.5},
        {"no expected size", Loading{}, unknownSize, false, true, SpeechModel::lowLatency, K::downloading,
         "Downloading — 12 MB downloaded", 0},
        {"installed beats failed", Failed{"The disk is full"}, std::nullopt, true, false, SpeechModel::lowLatency,
         K::ready, "Ready on this computer", 0},
        {"failed", Failed{"The disk is full"}, std::nullopt, false, false, SpeechModel::lowLatency, K::failed,
         "The disk is full", 0},
        {"little room, low latency", Idle{}, std::nullopt, false, false, SpeechModel::lowLatency, K::lowDisk,
         "Not much room left on this disk — Low latency needs about 10 MB.", 0},
        {"little room, accurate", Ready{}, std::nullopt, false, false, SpeechModel::accurate, K::lowDisk,
         "Not much room left on this disk — Accurate needs about 37 MB.", 0},
        {"nothing to say", Idle{}, std::nullopt, false, true, SpeechModel::balanced, K::none, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chosen model matters for the low disk text, which names the model and its size:
        // about 10 MB for low latency, about 37 MB for accurate.
        const ModelStatusLine line = ModelStatusLine::of(c.phase, c.download, c.installed, c.hasRoom, c.chosen);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.text.toStdString(), c.text);
        EXPECT_DOUBLE_EQ(line.fraction, c.fraction);
    }
}

TEST(OnboardingRules, TheMicrophoneCardOffersTheSoundSettingsOnlyWhileRefused) {
    struct Case {
        A access;
        bool canOpen;
        const char* symbol;
        const char* title;
        const char* detail;
        // Empty means that the card has no button. It takes both a denied access and settings that
        // can be opened: a restricted access gets none even when they can, because a system policy
        // blocks it.
        std::optional<QString> button;
    };
    const Case cases[] = {
        {A::authorized, true, "checkmark.circle.fill", "Microphone access granted", "Quillaro can hear you.", std::nullopt},
        {A::notDetermined, true, "mic", "Microphone access", "Quillaro needs the microphone to follow your voice",
         std::nullopt},
        {A::denied, true, "mic", "Microphone access", "Microphone access is turned off for Quillaro",
         QStringLiteral("Open Sound Settings")},
        {A::denied, false, "mic", "Microphone access", "Microphone access is turned off for Quillaro", std::nullopt},
        {A::restricted, true, "mic", "Microphone access", "Microphone access is blocked by a system policy",
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Two rows have the same denied access, so the trace adds whether the settings can be
        // opened to tell them apart.
        SCOPED_TRACE(std::string(rawValue(c.access)) + (c.canOpen ? " with settings" : " without settings"));
        const MicrophoneCardLook look = MicrophoneCardLook::of(c.access, c.canOpen);
        EXPECT_EQ(look.symbol.name(), c.symbol);
        // Compares two truths: the tint is green exactly when access is authorized. Which other
        // tint is used is left open.
        EXPECT_EQ(look.tint == MicrophoneCardLook::Tint::green, c.access == A::authorized);
        EXPECT_EQ(look.title.toStdString(), c.title);
        EXPECT_EQ(look.detail.toStdString(), c.detail);
        EXPECT_EQ(look.button, c.button);
    }
}

TEST(OnboardingRules, TheWelcomeWordsAreTheSentenceSplitAtSingleSpaces) {
    const QStringList words = WelcomeWords::words();
    // Has to stop the test on a mismatch, because the lines below index into the list. The tone
    // checks further down also count on 13 words.
    ASSERT_EQ(words.size(), 13);
    EXPECT_EQ(words.first(), QStringLiteral("There"));
    EXPECT_EQ(words.at(6), QStringLiteral("set,"));
    EXPECT_EQ(words.last(), QStringLiteral("guess."));
    // Empty parts are dropped, so leading, doubled and trailing spaces give no blank word.
    EXPECT_EQ(WelcomeWords::split(QStringLiteral("  two  words ")), (QStringList{"two", "words"}));
    EXPECT_TRUE(WelcomeWords::split(QString()).isEmpty());

    using T = WelcomeWords::Tone;
    // The first argument is a word's index, the second how many words are lit. The last lit word,
    // at lit minus one, is being read; those before it are read and those after it are ahead. With
    // 3 lit, word 0 is read and word 2 is being read; with 0 lit, no index matches.
    EXPECT_EQ(WelcomeWords::tone(0, 0), T::ahead) << "nothing lit yet";
    EXPECT_EQ(WelcomeWords::tone(0, 1), T::reading);
    EXPECT_EQ(WelcomeWords::tone(1, 1), T::ahead);
    EXPECT_EQ(WelcomeWords::tone(0, 3), T::read);
    EXPECT_EQ(WelcomeWords::tone(2, 3), T::reading);
    EXPECT_EQ(WelcomeWords::tone(12, 13), T::reading) << "the last word stays the one being read";
    EXPECT_EQ(WelcomeWords::tone(11, 13), T::read);
}

TEST(OnboardingRules, TheDotsWidenTheCurrentStepAndDimThoseBehind) {
    using F = StepDotLook::Fill;
    // Collects the look of each dot, in step order, for one current step.
    const auto looks = [](Step current) {
        std::vector<StepDotLook> all;
        for (const Step dot : allCases<Step>()) all.push_back(StepDotLook::of(dot, current));
        return all;
    };
    // The current dot is 22 wide and the others are 7. Fill tells the two sides apart: behind for
    // passed steps, ahead for coming ones.
    EXPECT_EQ(looks(Step::welcome), (std::vector<StepDotLook>{{22, F::strong}, {7, F::ahead}, {7, F::ahead}, {7, F::ahead},
                                                              {7, F::ahead}}));
    EXPECT_EQ(looks(Step::microphone), (std::vector<StepDotLook>{{7, F::behind}, {7, F::behind}, {22, F::strong},
                                                                 {7, F::ahead}, {7, F::ahead}}));
    EXPECT_EQ(looks(Step::ready), (std::vector<StepDotLook>{{7, F::behind}, {7, F::behind}, {7, F::behind},
                                                            {7, F::behind}, {22, F::strong}}));
    // The label counts from one while the steps' raw values start at zero, so welcome, with raw
    // value 0, is step 1.
    EXPECT_EQ(OnboardingRules::stepLabel(Step::welcome), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(OnboardingRules::stepLabel(Step::ready), QStringLiteral("Step 5 of 5"));
}

TEST(OnboardingRules, OnlyDoubleAsteriskPairsMakeBoldRunsAndEverythingElseIsEscaped) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
        const char* html;
    };
    // A closed pair of double asterisks is removed and its content becomes one bold run. An
    // opening pair without its partner stays in the text as typed, and so do single asterisks,
    // underscores, backticks and link brackets. An empty text gives no run at all, not one empty
    // run.
    const Case cases[] = {
        {"**Drafts arrive here.** Ask for it.", {{"Drafts arrive here.", true}, {" Ask for it.", false}},
         "<b>Drafts arrive here.</b> Ask for it."},
        {"**Press Practice** and read, or **Record** to film it.",
         {{"Press Practice", true}, {" and read, or ", false}, {"Record", true}, {" to film it.", false}},
         "<b>Press Practice</b> and read, or <b>Record</b> to film it."},
        {"plain", {{"plain", false}}, "plain"},
        {"an **unclosed run", {{"an **unclosed run", false}}, "an **unclosed run"},
        {"*one* _under_ `code` [a](b) <i>&", {{"*one* _under_ `code` [a](b) <i>&", false}},
         "*one* _under_ `code` [a](b) &lt;i&gt;&amp;"},
        {"**<b>**", {{"<b>", true}}, "<b>&lt;b&gt;</b>"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(emphasisRuns(c.text), c.runs);
        // Escaping belongs to the HTML alone: the runs keep a typed <b> as plain characters, while
        // the HTML turns it into entities inside the real bold tags. Without that, a tip's own
        // angle brackets would be read as markup.
        EXPECT_EQ(emphasisHtml(c.text).toStdString(), c.html);
    }
}
