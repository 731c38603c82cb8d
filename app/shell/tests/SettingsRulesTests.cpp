// What the settings tabs show, decided without widgets: the text size slider's positions, the
// assistants' rows, the appearance cards, the theme swatches and the table of tabs.

#include <gtest/gtest.h>

#include "quillaro/shell/AppearanceCard.h"
#include "quillaro/shell/ClientRowLook.h"
#include "quillaro/shell/CuelineThemeSwatches.h"
#include "quillaro/shell/GeneralSettingsTab.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/UpdateController.h"
#include "support/AppFakes.h"
#include "support/FeedSigner.h"

using namespace quillaro;
using namespace quillaro::testing;

// Compares the values that the settings tabs draw from with fixed expectations: slider positions
// and sizes, row sentences and buttons, card borders and scales, and theme colours. These come
// from plain functions, so their tests need no application object. The tab list at the end does
// need one, because it is built from a whole app made with fake services, once without an update
// feed and once with one.
TEST(EditorTextSizeSlider, AStoredSizeShowsAtTheFirstStepAtLeastAsLarge) {
    // The steps are 15, 17, 19, 21, 24 and 28 at positions 0 to 5. A stored 16 has 17 as its first
    // step that is large enough, so it shows at 1, and 23 shows at 4 for 24. For 40 no step is
    // large enough, and it shows at 0.
    const std::pair<double, int> positions[] = {{15, 0}, {16, 1}, {17, 1}, {18, 2}, {19, 2}, {20, 3},
                                                {21, 3}, {23, 4}, {24, 4}, {28, 5}, {12, 0}, {40, 0}};
    for (const auto& [size, position] : positions) EXPECT_EQ(EditorTextSizeSlider::position(size), position) << size;
    // A position is rounded to the nearest step and then kept within the range: 1.4 gives step 1
    // and 17, 1.6 gives step 2 and 19, while -3 and 9 end at 15 and 28.
    const std::pair<double, double> sizes[] = {{0, 15}, {1, 17}, {1.4, 17}, {1.6, 19}, {2, 19},
                                               {3, 21}, {4, 24}, {5, 28}, {-3, 15}, {9, 28}};
    for (const auto& [position, size] : sizes) EXPECT_EQ(EditorTextSizeSlider::size(position), size) << position;
}

TEST(ClientRowLook, EachStateHasItsSentenceAndButton) {
    using State = ClientRowLook::State;
    // The first argument outweighs the others: when it is false, the row says not installed
    // although both of the rest are true. The third counts only when the second is false.
    EXPECT_EQ(ClientRowLook::stateOf(false, true, true), State::notInstalled);
    EXPECT_EQ(ClientRowLook::stateOf(true, true, false), State::setUp);
    EXPECT_EQ(ClientRowLook::stateOf(true, false, true), State::movedCopy);
    EXPECT_EQ(ClientRowLook::stateOf(true, false, false), State::notSetUp);

    struct Case {
        MCPStore::Client client;
        State state;
        bool sharing;
        QString text;
        std::optional<QString> button;
        bool enabled;
        bool moved;
    };
    // Sharing affects only the Set up button, which is disabled while sharing is off. Remove stays
    // enabled without sharing, so an entry can still be taken out. The moved note depends on the
    // state alone and shows in both of its rows.
    const Case cases[] = {
        {MCPStore::Client::chatGPT, State::notInstalled, true, "ChatGPT isn't installed on this computer.", std::nullopt,
         false, false},
        {MCPStore::Client::claude, State::setUp, false, "Claude Desktop knows about Quillaro", "Remove", true, false},
        {MCPStore::Client::claude, State::notSetUp, true, "Claude Desktop", "Set up", true, false},
        {MCPStore::Client::claude, State::notSetUp, false, "Claude Desktop", "Set up", false, false},
        {MCPStore::Client::chatGPT, State::movedCopy, true, "ChatGPT", "Set up", true, true},
        {MCPStore::Client::chatGPT, State::movedCopy, false, "ChatGPT", "Set up", false, true},
    };
    for (const Case& c : cases) {
        const ClientRowLook look = ClientRowLook::of(c.client, c.state, c.sharing);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.button, c.button) << c.text.toStdString();
        EXPECT_EQ(look.buttonEnabled, c.enabled) << c.text.toStdString();
        EXPECT_EQ(look.showsMovedNote, c.moved) << c.text.toStdString();
    }
}

TEST(AppearanceCardLook, TheSelectedCardHasTheThickAccentBorderAndOnlyOthersGrow) {
    EXPECT_EQ(AppearanceCard::borderWidth(true), 3);
    EXPECT_EQ(AppearanceCard::borderWidth(false), 1);
    EXPECT_EQ(AppearanceCard::borderColour(true).light, AppPalette::accent.light);
    EXPECT_EQ(AppearanceCard::borderColour(false).lightAlpha, AppPalette::hairline.lightAlpha);
    // Growth needs the first argument true and the second, the selected state, false. A selected
    // card stays at 1.0 and is marked by its border instead.
    EXPECT_EQ(AppearanceCard::scale(true, false), 1.03);
    EXPECT_EQ(AppearanceCard::scale(true, true), 1.0);
    EXPECT_EQ(AppearanceCard::scale(false, false), 1.0);
}

TEST(CuelineThemeSwatches, EachThemeHasItsOwnSampleWhateverTheAppLooksLike) {
    EXPECT_EQ(CuelineThemeSwatches::fill(CuelineTheme::classic), QColor(0, 0, 0));
    // Built from fractions on purpose: QColor keeps 16 bits per channel, so 0.96 is held as 62914
    // while an integer 245 is held as 62965, and the two would not compare equal.
    EXPECT_EQ(CuelineThemeSwatches::fill(CuelineTheme::paper), QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    EXPECT_EQ(CuelineThemeSwatches::fill(CuelineTheme::amber), QColor::fromRgbF(0.08f, 0.05f, 0.0f));
}

namespace {

struct TabsFixture : ::testing::Test, AppFakes {
    // Makes sure that the Qt application exists before a test body builds its app.
    TabsFixture() { test::ensureApplication(); }
    static std::vector<QString> titles(CuelineApp& app) {
        std::vector<QString> result;
        for (const SettingsTab& tab : SettingsScene::tabs(app)) result.push_back(tab.title);
        return result;
    }
};

}  // namespace

TEST_F(TabsFixture, TheTabsStandInTheirOrderAndUpdatesOnlyWithAFeed) {
    CuelineApp without(services());
    EXPECT_EQ(without.updates(), nullptr);
    EXPECT_EQ(titles(without),
              (std::vector<QString>{"General", "Speech", "Recording", "iPhone", "AI", "Assistants", "Privacy"}));

    CuelineApp::Services withFeed = services();
    // A plain http address is accepted here because it is a loopback one; the update settings
    // tests cover that rule. The signer supplies a well-formed key.
    withFeed.updateSettings =
        UpdateSettings::from("http://127.0.0.1:9/feed.json", "tovanely.com", FeedSigner().publicKeyBase64());
    CuelineApp with(std::move(withFeed));
    ASSERT_NE(with.updates(), nullptr);
    const std::vector<SettingsTab> tabs = SettingsScene::tabs(with);
    // Stops the test on a wrong count, since the loop below uses the tab index in a table of eight
    // symbols.
    ASSERT_EQ(tabs.size(), 8u);
    EXPECT_EQ(tabs.back().title, "Updates");
    const char* symbols[] = {"gearshape", "waveform",    "record.circle",    "iphone",
                             "sparkles",  "puzzlepiece.extension", "hand.raised", "arrow.down.circle"};
    for (std::size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs[i].symbol.name(), symbols[i]) << i;
}
