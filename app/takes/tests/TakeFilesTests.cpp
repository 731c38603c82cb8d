// A take and its cut-out companion renamed and trashed together on the scratch disk, their tags
// kept, nothing ever replaced.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ScratchFolder.h"
#include "TakeFileFixtures.h"
#include "quillaro/takes/TakeFiles.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

struct TakeFilesTest : ::testing::Test {
    ScratchFolder folder;
    // Writing to a name that already exists replaces its content, so a test can call this again
    // for the same file and start afresh.
    fs::path take(const std::string& name, const std::string& bytes = "movie") const {
        writeBytes(folder / name, bytes);
        return folder / name;
    }
    // A missing file reads as an empty string, so comparing with the expected text also fails when
    // the file is gone.
    std::string text(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Whether `gio trash --list` names the file (the desktop's own view of the Trash).
    static bool listedInTrash(const fs::path& original) {
        // The whole path is searched for as a substring. A take's path ends in its extension, so
        // it does not match the line of its companion, whose name continues with " cut-out" at
        // that point. If gio cannot run, the output is empty and the answer is false.
        return run("gio trash --list 2>/dev/null").output.find(original.string()) != std::string::npos;
    }
};

}  // namespace

TEST_F(TakeFilesTest, ATypedNameBecomesTheFileNameWithItsExtension) {
    struct Case {
        std::string typed;
        std::optional<std::string> result;  // nothing: no rename
    };
    const std::string seventy(70, 'a');
    // Characters that file names should not hold become spaces, runs of spaces shrink to one and
    // the ends are trimmed: "a/b:c" gives "a b c". Seventy letters are cut to sixty, not counting
    // the extension. A name with nothing left after this, or equal to the present one, means no
    // rename.
    const std::vector<Case> cases{
        {"Take 3", "Take 3.mov"},
        {"a/b:c", "a b c.mov"},
        {seventy, std::string(60, 'a') + ".mov"},
        {"  Final   cut  ", "Final cut.mov"},
        {" / \\ : ? % * | < > \"  ", std::nullopt},
        {"", std::nullopt},
        {"Interview", std::nullopt},   // its own name
        {"interview", "interview.mov"},  // another letter case is another name here
    };
    for (const auto& c : cases) {
        // Each case makes its own Interview.mov and removes what is left of it at the end, so no
        // case can push another to a numbered name.
        const fs::path original = take("Interview.mov");
        const auto renamed = TakeFiles::rename(original, c.typed);
        if (c.result) {
            ASSERT_EQ(renamed, folder / *c.result) << c.typed;
            EXPECT_TRUE(fs::exists(*renamed));
            // For "interview" this holds on a disk that tells letter cases apart; elsewhere the
            // old spelling would still find the renamed file.
            EXPECT_FALSE(fs::exists(original)) << c.typed;
            fs::remove(*renamed);
        } else {
            EXPECT_EQ(renamed, std::nullopt) << c.typed;
            EXPECT_TRUE(fs::exists(original));
            fs::remove(original);
        }
    }
}

TEST_F(TakeFilesTest, ATakenNameGetsTheNextFreeNumber) {
    take("Take 3.mov", "first");
    take("Take 3 2.mov", "second");
    // "Take 3" and "Take 3 2" are taken, so the count, which begins at 2, goes on to "Take 3 3".
    // The 3 that was typed is part of the name and is not counted up to "Take 4".
    const fs::path renamed = *TakeFiles::rename(take("Talk 2026-03-01 at 10.00.00.mov", "mine"), "Take 3");
    EXPECT_EQ(renamed, folder / "Take 3 3.mov");
    EXPECT_EQ(text(renamed), "mine");
    EXPECT_EQ(text(folder / "Take 3.mov"), "first");
    EXPECT_EQ(text(folder / "Take 3 2.mov"), "second");
    EXPECT_EQ(TakeFiles::unique(folder / "Free.mov"), folder / "Free.mov");
    // The rename above has used "Take 3 3" in the meantime, so the next free number is 4.
    EXPECT_EQ(TakeFiles::unique(folder / "Take 3.mov"), folder / "Take 3 4.mov");
}

TEST_F(TakeFilesTest, TheCompanionFollowsItsTakeAndBothKeepTheirTags) {
    const fs::path interview = take("Interview.mov", "take");
    // Nothing but the name ties a companion to its take: the same folder and extension, with "
    // cut-out" after the take's name.
    const fs::path companion = take("Interview cut-out.mov", "cut-out");
    tag(interview, {.script = "B1C2D3E4-0000-4000-8000-000000000001", .chapter = "Intro", .marks = {{"Intro", 0}, {"Demo", 75.9}}});
    tag(companion, {.script = "B1C2D3E4-0000-4000-8000-000000000001"});
    // The helper drops getfattr's header line, which holds the path, so the text can be compared
    // before and after a rename.
    const std::string tags = attributes(interview);
    // Without this check two empty texts would count as equal below, even if no tag had ever been
    // written.
    ASSERT_NE(tags.find("user.com.brennovar.cueline.chapterMarks"), std::string::npos) << tags;

    ASSERT_EQ(TakeFiles::cutout(interview), companion);
    const fs::path renamed = *TakeFiles::rename(interview, "Final");
    EXPECT_EQ(renamed, folder / "Final.mov");
    EXPECT_EQ(text(folder / "Final cut-out.mov"), "cut-out");
    EXPECT_FALSE(fs::exists(companion));
    EXPECT_EQ(attributes(renamed), tags);
    EXPECT_NE(attributes(folder / "Final cut-out.mov").find("user.com.brennovar.cueline.script"), std::string::npos);

    // Numbered, the companion takes the same number.
    const fs::path other = take("Other.mov", "other");
    // "Final" is taken by the first rename, so the take becomes "Final 2". The number goes before
    // " cut-out", because the companion is looked up from the take's full name and "Final cut-out
    // 2" would not be found.
    take("Other cut-out.mov", "other cut-out");
    EXPECT_EQ(TakeFiles::rename(other, "Final"), folder / "Final 2.mov");
    EXPECT_EQ(text(folder / "Final 2 cut-out.mov"), "other cut-out");
    EXPECT_EQ(TakeFiles::cutout(folder / "Final 2.mov"), folder / "Final 2 cut-out.mov");
    EXPECT_EQ(TakeFiles::cutout(take("Alone.mov")), std::nullopt);
}

TEST_F(TakeFilesTest, AFileAtTheCompanionsNewNameSurvives) {
    const fs::path interview = take("Interview.mov", "take");
    take("Interview cut-out.mov", "its cut-out");
    // This file belongs to no take here but has the name the companion would need. The take is
    // renamed all the same, while the companion stays where it was.
    take("Final cut-out.mov", "someone else's");
    EXPECT_EQ(TakeFiles::rename(interview, "Final"), folder / "Final.mov");
    EXPECT_EQ(text(folder / "Final cut-out.mov"), "someone else's");
    EXPECT_EQ(text(folder / "Interview cut-out.mov"), "its cut-out");
}

TEST_F(TakeFilesTest, AVanishedTakeChangesNothing) {
    const fs::path gone = take("Gone.mov");
    const fs::path other = take("Other.mov");
    fs::remove(gone);
    const fs::path trashed = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    // The error code keeps a Trash folder that does not exist yet from throwing: the iterator is
    // then already at its end and the count is 0.
    const auto inTrash = [&] {
        std::error_code ignored;
        return std::distance(fs::directory_iterator(trashed, ignored), fs::directory_iterator());
    };
    // The Trash may hold files of other tests, so the count is compared with itself instead of
    // with zero.
    const auto before = inTrash();
    EXPECT_EQ(TakeFiles::rename(gone, "Back"), std::nullopt);
    TakeFiles::trash(gone);
    EXPECT_FALSE(fs::exists(folder / "Back.mov"));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(inTrash(), before);
}

TEST_F(TakeFilesTest, ATakeAndItsCompanionGoToTheTrashTogether) {
    // The test environment's data folder is a scratch folder of its own: its Trash is the home one.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    // The test stops here unless the data folder lies under the scratch folder, because the calls
    // below would otherwise fill the user's own Trash. Both pointers are tested first, since a
    // string cannot be built from a null one.
    ASSERT_TRUE(data && scratch && std::string(data).starts_with(scratch));
    const fs::path keynote = take("Keynote 2026-03-01 at 10.00.00.mov", "take");
    const fs::path companion = take("Keynote 2026-03-01 at 10.00.00 cut-out.mov", "cut-out");
    const fs::path alone = take("Alone.mov", "alone");
    TakeFiles::trash(keynote);
    TakeFiles::trash(alone);
    EXPECT_FALSE(fs::exists(keynote));
    EXPECT_FALSE(fs::exists(companion));
    EXPECT_FALSE(fs::exists(alone));
    const fs::path files = fs::path(data) / "Trash" / "files";
    EXPECT_TRUE(fs::exists(files / keynote.filename()));
    EXPECT_TRUE(fs::exists(files / companion.filename()));
    // The list shows where a file came from, so these lines check that the original path was
    // recorded, beyond the file having been moved.
    EXPECT_TRUE(listedInTrash(keynote));
    EXPECT_TRUE(listedInTrash(companion));
    EXPECT_TRUE(listedInTrash(alone));
}
