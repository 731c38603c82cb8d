#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/link/PhoneScript.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

class ScriptLibrary;

// Between the library on disk and the scripts on the phone: the library's scripts as the phone
// shows them, and the phone's own scripts filed in the top-level folder "From iPhone", each file
// recognised by its "phoneScript" tag rather than by its name.
struct PhoneScriptSync {
    PhoneScriptSync() = delete;

    static constexpr std::string_view folderName = "From iPhone";
    // The label of the version that keeps a filed script's text before the phone's text replaces it.
    static constexpr std::string_view replacedLabel = "Before iPhone update";

    // Every script outside the top-level "From iPhone", in library order, with its folder path
    // ("Talks / 2024"). Identities are made for scripts that have none.
    static std::vector<PhoneScript> copy(const ScriptLibrary& library,
                                         const Clock& clock = *SystemClock::shared());
    // Files the scripts written on the phone (those without a computer identity): a new file for
    // one not filed yet, the phone's text for one whose text differs. A text that is replaced is
    // saved as a version first. Throws the library's or the file system's error at the first
    // failure; scripts filed before it stay filed.
    static void file(const std::vector<PhoneScript>& scripts, const ScriptLibrary& library);
    // The library identity of the file filed for a phone script; nothing when there is none.
    static std::optional<std::string> identity(const Uuid& phoneScript, const ScriptLibrary& library);
};

}  // namespace quillaro
