// What a take row says of its take, read from real tagged files: its title, its menu and its
// subtitle, under a pinned language, time zone and moment.

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "TakeFileFixtures.h"
#include "TakeTestSupport.h"
#include "quillaro/takes/TakeFacts.h"
#include "quillaro/takes/TakeMenu.h"
#include "quillaro/takes/TakeSubtitle.h"
#include "quillaro/takes/TakeTitle.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// Each test writes and tags files in a folder of its own, reads them back through TakeFacts::read,
// and hands the result to the title, menu or subtitle code. Ages are counted from the fixed now,
// so expected words such as "yesterday" don't depend on the day or machine of the run.
struct TakeRowTextsTest : ::testing::Test {
    ScratchFolder folder;
    // Tuesday 3 March 2026, 15:00 in Berlin.
    const Date now = json::dateFromSeconds1970(1772546400);
    const RelativeDate dates{"en_US", "Europe/Berlin"};

    // The file is written before it is tagged, as the tags are put on the file itself. The date is
    // the caller's, so now - 3h makes a take three hours old whenever the file was written.
    Recording take(const std::string& name, Date recordedAt, const TakeTags& tags = {}) const {
        writeBytes(folder / name);
        tag(folder / name, tags);
        return Recording{folder / name, recordedAt, 5};
    }
    // Facts are read from disk at each call, so a cut-out written or a tag changed after take()
    // still counts. A null phone stands for no word from the phone side.
    std::string subtitle(const Recording& r, const PhoneTakeControl* phone = nullptr) const {
        return TakeSubtitle::text(r, TakeFacts::read(r.url), phone, dates, now);
    }
    // Dividers turn into a dash, so a comparison checks where they fall as well as the order of
    // the titles.
    static std::vector<std::string> titles(const std::vector<TakeMenuEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& e : entries) result.push_back(e.isDivider() ? "—" : e.title);
        return result;
    }
};

}  // namespace

TEST_F(TakeRowTextsTest, AnAutomaticNameIsCalledByItsNumberAndAnyOtherByItself) {
    struct Case {
        std::string name;
        std::optional<std::string> chapter;
        std::string title;
    };
    // With number 3, a name that ends in date and full time becomes "Take 3", with the chapter in
    // front if the file has one. An added " v2" or missing seconds makes it an ordinary name,
    // which is kept without its extension and ignores the chapter.
    const std::vector<Case> cases{
        {"Talk 2026-03-01 at 10.00.00.mov", std::nullopt, "Take 3"},
        {"Talk \u00B7 Intro 2026-03-01 at 10.00.00.mov", "Intro", "Intro \u00B7 Take 3"},
        {"Cueline 2026-03-01 at 10.00.00.m4a", std::nullopt, "Take 3"},
        {"Interview final.mov", "Intro", "Interview final"},
        {"Talk 2026-03-01 at 10.00.00 v2.mov", std::nullopt, "Talk 2026-03-01 at 10.00.00 v2"},
        {"Talk 2026-03-01 at 10.00.mov", std::nullopt, "Talk 2026-03-01 at 10.00"},
        {"A & B.mov", std::nullopt, "A & B"},
    };
    for (const auto& c : cases) {
        const Recording r = take(c.name, now, {.chapter = c.chapter});
        EXPECT_EQ(TakeTitle::of(r.url, 3, TakeFacts::read(r.url).chapter), c.title) << c.name;
    }
    // The number is the count less the index: 3 - 0 = 3 for the first of three, 3 - 2 = 1 for the
    // last.
    EXPECT_EQ(TakeTitle::number(0, 3), 3);
    EXPECT_EQ(TakeTitle::number(2, 3), 1);
}

TEST_F(TakeRowTextsTest, TheMenuOffersWhatTheTakeHas) {
    const std::vector<std::string> plain{"Open", "Show in File Manager", "—", "Rename\u2026", "Move to Trash"};
    EXPECT_EQ(titles(TakeMenu::entries(TakeFacts::read(take("Plain.mov", now).url))), plain);

    // A single mark is enough for Copy Chapters, though the subtitle leaves a single chapter out.
    const Recording one = take("One mark.mov", now, {.marks = {{"Intro", 0}}});
    EXPECT_EQ(titles(TakeMenu::entries(TakeFacts::read(one.url))),
              (std::vector<std::string>{"Open", "Show in File Manager", "Copy Chapters", "—", "Rename\u2026", "Move to Trash"}));

    const Recording full = take("Full.mov", now, {.marks = {{"Intro", 0}, {"Demo", 60}}, .originals = "Full"});
    // The cut-out has no tag: it is found by the take's name followed by " cut-out", in the same
    // folder.
    writeBytes(folder / "Full cut-out.mov");
    const TakeFacts facts = TakeFacts::read(full.url);
    EXPECT_EQ(facts.cutout, folder / "Full cut-out.mov");
    EXPECT_EQ(facts.originals, folder / "iPhone originals" / "Full");
    const auto entries = TakeMenu::entries(facts);
    EXPECT_EQ(titles(entries),
              (std::vector<std::string>{"Open", "Show in File Manager", "Show iPhone Originals in File Manager",
                                        "Show Cut-out in File Manager", "Copy Chapters", "—", "Rename\u2026",
                                        "Move to Trash"}));
    EXPECT_TRUE(entries.back().destructive);

    // An originals tag whose folder is gone offers nothing to show.
    fs::remove_all(folder / "iPhone originals");
    EXPECT_EQ(TakeFacts::read(full.url).originals, std::nullopt);
}

TEST_F(TakeRowTextsTest, TheSubtitleTellsWhenAndWhatElse) {
    const std::vector<ChapterMark> three{{"Intro", 0}, {"Demo", 75}, {"Questions", 3723}};
    // 26 hours before Tuesday 15:00 is Monday 13:00, so this is yesterday although more than a day
    // has passed.
    EXPECT_EQ(subtitle(take("A.mov", now - 26h)), "yesterday");
    const Recording chaptered = take("B.mov", now - 3h, {.marks = three});
    writeBytes(folder / "B cut-out.mov");
    EXPECT_EQ(subtitle(chaptered), "3 hours ago \u00B7 3 chapters \u00B7 Cut-out");
    EXPECT_EQ(subtitle(take("C.mov", now - 4min, {.marks = {{"Intro", 0}}})), "4 minutes ago");
    // Nine days back is Sunday 22 February, told in weeks and not in days.
    EXPECT_EQ(subtitle(take("D.mov", now - 9 * 24h)), "last week");
    EXPECT_EQ(subtitle(take("E.mov", now)), "now");
    // In German, the named day.
    const RelativeDate german("de_DE", "Europe/Berlin");
    const Recording r = take("F.mov", now - 26h);
    EXPECT_EQ(TakeSubtitle::text(r, TakeFacts::read(r.url), nullptr, german, now), "gestern");
}

TEST_F(TakeRowTextsTest, APhoneTakesPreviewReadsOnlyWhatThePhoneSideSays) {
    const Uuid phoneTake = *Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002");
    const Recording preview = take("Talk 2026-03-03 at 14.00.00.mov", now - 1h,
                                   {.marks = {{"Intro", 0}, {"Demo", 60}}, .phoneTake = phoneTake});
    EXPECT_EQ(subtitle(preview), "Preview \u00B7 waiting for the full file from iPhone");
    FakePhone phone;
    TransferProgress copying(1000, 0, 0);
    // 420 of 1000 is the 42% expected below.
    copying.record(420, 1);
    phone.setCopy(phoneTake, copying);
    EXPECT_EQ(subtitle(preview, &phone), "Preview \u00B7 copying the full file from iPhone \u00B7 42%");
    // The copy is cleared first, so the failure is the one thing the phone still reports.
    phone.setCopy(phoneTake, std::nullopt);
    phone.failed.insert(phoneTake);
    EXPECT_EQ(subtitle(preview, &phone), "Preview only \u00B7 the full file couldn\u2019t be finished");

    // A phone-take tag that is not a UUID is no phone take.
    writeFileTag(preview.url, fileTagName(fileTagKey::phoneTake), "not a uuid");
    // The phone still lists the take as failed, but the tag no longer leads to it, so age and
    // chapter count return.
    EXPECT_EQ(subtitle(preview, &phone), "1 hour ago \u00B7 2 chapters");
}
