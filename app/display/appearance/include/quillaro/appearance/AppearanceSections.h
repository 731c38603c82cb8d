#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "quillaro/core/OpenSections.h"

namespace quillaro {

class UserDefaults;

// The appearance pane's four sections, in their order; each is known by its case's name.
enum class AppearanceSectionID { speech, type, colours, layout };

namespace AppearanceSections {

inline constexpr std::array all{AppearanceSectionID::speech, AppearanceSectionID::type,
                                AppearanceSectionID::colours, AppearanceSectionID::layout};
inline constexpr std::string_view key = "appearanceSections";

std::string identifier(AppearanceSectionID section);
QString title(AppearanceSectionID section);
// Type and Layout, while nothing was ever stored.
const std::set<std::string>& defaultOpen();

// The open sections as the user defaults hold them: the defaults while the key is absent, the
// stored list (even an empty one) after.
OpenSections read(const UserDefaults& defaults);
// The whole set, sorted and comma-joined; a failed write is left for the next toggle.
void write(UserDefaults& defaults, const OpenSections& open);

}  // namespace AppearanceSections

}  // namespace quillaro
