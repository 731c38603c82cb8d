/*
 * Checks folder lookup at three levels: the base folders taken from environment variables, the
 * parsing of user-dirs text by xdg::userDir, and xdg::videos(), which joins the two by reading a
 * real file under XDG_CONFIG_HOME. The parsing cases pass the home folder in and need no
 * environment; the others set HOME and the XDG variables first.
 */
#include "quillaro/platform/XdgFolders.h"

#include <fstream>

#include <gtest/gtest.h>

#include "Command.h"
#include "EnvironmentFixture.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

std::string commandOutput(const std::string& command) {
    // The tool ends its output with a newline that would otherwise become part of the path being
    // compared.
    std::string out = test::run(command).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(XdgFolders, BaseFoldersFollowTheEnvironmentOrFallBackToHome) {
    test::ScopedEnvironment env;
    env.set("HOME", "/home/ada");
    env.set("XDG_DATA_HOME", "/srv/data");
    env.set("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(xdg::dataHome(), fs::path("/srv/data"));
    EXPECT_EQ(xdg::configHome(), fs::path("/srv/config"));

    // Unset, empty and relative values are ignored, as the base-directory rules say.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("rel/dir")}) {
        env.set("XDG_DATA_HOME", value);
        env.set("XDG_CONFIG_HOME", value);
        EXPECT_EQ(xdg::dataHome(), fs::path("/home/ada/.local/share"));
        EXPECT_EQ(xdg::configHome(), fs::path("/home/ada/.config"));
    }
}

TEST(XdgFolders, UserDirsEntries) {
    const fs::path home = "/home/ada";
    struct Case {
        const char* text;
        std::optional<fs::path> expected;
    };
    // The last of two entries for one key wins, spaces around the key and the equals sign are
    // allowed, and \" inside the quotes becomes a plain quote. $HOME counts only when a slash or
    // the closing quote follows, so $HOMEWARD is refused, as are unquoted and relative values.
    const Case cases[] = {
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", home / "Videos"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n", home / "Filme"},
        {"XDG_VIDEOS_DIR=\"/media/films\"", fs::path("/media/films")},
        {"  XDG_VIDEOS_DIR = \"$HOME/My \\\"Clips\\\"\"  ", home / "My \"Clips\""},
        {"XDG_VIDEOS_DIR=\"$HOME/A\"\nXDG_VIDEOS_DIR=\"$HOME/B\"\n", home / "B"},
        {"XDG_VIDEOS_DIR=\"$HOME\"", home},
        {"XDG_VIDEOS_DIR=\"relative/path\"", std::nullopt},
        {"XDG_VIDEOS_DIR=$HOME/Videos", std::nullopt},
        {"XDG_VIDEOS_DIR=\"$HOMEWARD/x\"", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xdg::userDir(c.text, "XDG_VIDEOS_DIR", home), c.expected) << c.text;
    }
}

TEST(XdgFolders, VideosFolderFromUserDirsFileElseHomeVideos) {
    test::ScratchFolder scratch;
    test::ScopedEnvironment env;
    env.set("HOME", (scratch.path() / "home").string());
    env.set("XDG_CONFIG_HOME", (scratch.path() / "config").string());
    fs::create_directories(scratch.path() / "config");

    // The home folder is never created here, so the fallback path must come back without having to
    // exist.
    EXPECT_EQ(xdg::videos(), scratch.path() / "home" / "Videos");  // no user-dirs.dirs

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // videos() reads it.
    std::ofstream(scratch.path() / "config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Movies\"\n";
    EXPECT_EQ(xdg::videos(), scratch.path() / "home" / "Movies");
    // Compares with the desktop's own tool, which must be installed and which sees the variables
    // set above through its inherited environment.
    EXPECT_EQ(fs::path(commandOutput("xdg-user-dir VIDEOS")), xdg::videos());

    // Set to the home folder: the folder is disabled, so recordings still get a folder of their own.
    std::ofstream(scratch.path() / "config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/\"\n";
    EXPECT_EQ(xdg::videos(), scratch.path() / "home" / "Videos");
}

}  // namespace
}  // namespace quillaro
