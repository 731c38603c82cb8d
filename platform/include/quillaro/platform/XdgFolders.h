#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillaro {

// The user's base folders as the XDG Base Directory and user-dirs conventions name them. Each is
// read from the environment when asked, so a test environment that sets the variables applies.
namespace xdg {

// $HOME, else the password database's home folder.
std::filesystem::path home();
// $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
std::filesystem::path dataHome();
// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
std::filesystem::path configHome();
// The user's videos folder: XDG_VIDEOS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (what
// `xdg-user-dir VIDEOS` answers), else ~/Videos. A folder set to the home folder itself means
// "disabled" by the convention and also gives ~/Videos.
std::filesystem::path videos();

// The value of one entry (say "XDG_VIDEOS_DIR") in the text of a user-dirs.dirs file: the last
// line `NAME="$HOME/sub"` or `NAME="/absolute"` wins; anything else gives nothing.
std::optional<std::filesystem::path> userDir(std::string_view dirsFileText, std::string_view name,
                                             const std::filesystem::path& home);

}  // namespace xdg
}  // namespace quillaro
