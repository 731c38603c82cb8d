#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/RGBA.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// A named set of cue-display colours the user saved; no marker means the marker colour is automatic.
struct ColourPreset {
    Uuid id;
    std::string name;
    RGBA text;
    RGBA highlight;
    std::optional<RGBA> marker;

    // "marker" is left out when there is none; reading throws JsonError.
    Json toJson() const;
    static ColourPreset fromJson(const Json& value);

    bool operator==(const ColourPreset&) const = default;
};

// Operations on the list of saved presets. Each returns a new list and keeps the order of what it
// keeps.
struct ColourPresetLibrary {
    ColourPresetLibrary() = delete;

    // Characters a preset name keeps before a number is added to make it unique.
    static constexpr int nameLimit = 40;

    // The list with a new preset at its end; the list unchanged when the tidied name is empty.
    static std::vector<ColourPreset> adding(const std::string& name, const RGBA& text,
                                            const RGBA& highlight, const std::optional<RGBA>& marker,
                                            const std::vector<ColourPreset>& presets, const Uuid& id);
    static std::vector<ColourPreset> removing(const Uuid& id, const std::vector<ColourPreset>& presets);
    static std::vector<ColourPreset> renaming(const Uuid& id, const std::string& name,
                                              const std::vector<ColourPreset>& presets);
    // The first preset with these colours. Colours compare on the 8-bit grid their hex text keeps,
    // so colours read back from settings still find the preset saved from them.
    static std::optional<ColourPreset> matching(const std::optional<RGBA>& text,
                                                const std::optional<RGBA>& highlight,
                                                const std::optional<RGBA>& marker,
                                                const std::vector<ColourPreset>& presets);
};

}  // namespace quillaro
