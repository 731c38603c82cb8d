#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillaro {

// The files a phone take was made from (the phone's picture, the computer's sound, the preview),
// kept in "iPhone originals/<take name>/" beside the finished take, which names that folder in
// its "originals" tag. Unless the user chose to delete them instead.
struct PhoneOriginals {
    PhoneOriginals() = delete;

    static constexpr std::string_view folderName = "iPhone originals";
    static constexpr std::string_view deleteSetting = "deletePhoneOriginals";

    // Moves each (source, name) into a new folder named after the take, tags the take and gives
    // the folder. Throws FileError at the first folder or move that fails; files moved before
    // stay, and the take is not tagged.
    static std::filesystem::path keep(const std::vector<std::pair<std::filesystem::path, std::string>>& files,
                                      const std::filesystem::path& take, const std::filesystem::path& folder);
    // The take's originals folder when its tag names one that exists beside the take.
    static std::optional<std::filesystem::path> folder(const std::filesystem::path& take);
};

}  // namespace quillaro
