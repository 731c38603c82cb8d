#pragma once

namespace quillaro::ShellTexts {

// The label of a version saved from the File menu.
inline constexpr const char* manualSaveLabel = "Manual save";

}  // namespace quillaro::ShellTexts
