#pragma once

// The display settings over a preferences file of the test's own, for the settings tabs.

#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro::testing {

struct SettingsRig {
    test::ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
};

}  // namespace quillaro::testing
