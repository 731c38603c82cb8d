/*
 * Stores named colour sets as JSON and edits lists of them. The list passed in is never changed:
 * each edit returns a new vector, which the caller has to keep. Adding and renaming send the
 * requested name through the same tidying step, so blank and duplicate names are handled alike in
 * both. Matching finds the first preset whose colours agree with the given ones after quantising.
 */
#include "quillaro/core/ColourPreset.h"

#include <algorithm>
#include <unordered_set>

#include "NameText.h"

namespace quillaro {
namespace {

// Tidies a requested name and makes it differ from every name in `taken`; empty when nothing is
// left of it.
std::string tidiedName(const std::string& requested, const std::unordered_set<std::string>& taken) {
    // White space is collapsed before the cut, so runs of spaces do not use up the limit.
    const std::string name = nametext::firstCharacters(nametext::collapsingWhiteSpace(requested),
                                                       ColourPresetLibrary::nameLimit);
    if (name.empty() || !taken.contains(name)) return name;
    // Takes the first free number from 2 on: with "Warm" and "Warm 2" taken, a request for "Warm"
    // becomes "Warm 3".
    for (long n = 2;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

// Compares quantised values, so differences that quantising removes do not keep two colours apart.
bool sameOnGrid(const RGBA& a, const RGBA& b) { return a.quantised() == b.quantised(); }

}  // namespace

Json ColourPreset::toJson() const {
    Json out = Json::object();
    out["id"] = id.text();
    out["name"] = name;
    out["text"] = text.toJson();
    out["highlight"] = highlight.toJson();
    // The key is left out when there is no marker; fromJson then leaves the marker unset.
    if (marker) out["marker"] = marker->toJson();
    return out;
}

ColourPreset ColourPreset::fromJson(const Json& value) {
    ColourPreset preset;
    const auto id = Uuid::parse(json::requireString(value, "id"));
    // An id that does not parse rejects the whole preset, because removing and renaming find
    // presets by id.
    if (!id) throw JsonError("Attempted to decode UUID from invalid UUID string. (key \"id\")");
    preset.id = *id;
    preset.name = json::requireString(value, "name");
    preset.text = RGBA::fromJson(json::member(value, "text"));
    preset.highlight = RGBA::fromJson(json::member(value, "highlight"));
    if (const Json* marker = json::optionalMember(value, "marker")) preset.marker = RGBA::fromJson(*marker);
    return preset;
}

std::vector<ColourPreset> ColourPresetLibrary::adding(const std::string& name, const RGBA& text,
                                                      const RGBA& highlight,
                                                      const std::optional<RGBA>& marker,
                                                      const std::vector<ColourPreset>& presets,
                                                      const Uuid& id) {
    std::unordered_set<std::string> taken;
    for (const auto& p : presets) taken.insert(p.name);
    std::string tidied = tidiedName(name, taken);
    // With no name left after tidying, nothing is added and the caller gets an equal list back.
    if (tidied.empty()) return presets;
    auto out = presets;
    out.push_back(ColourPreset{id, std::move(tidied), text, highlight, marker});
    return out;
}

std::vector<ColourPreset> ColourPresetLibrary::removing(const Uuid& id,
                                                        const std::vector<ColourPreset>& presets) {
    // An unknown id gives an equal copy; if several presets shared the id, all of them would go.
    std::vector<ColourPreset> out;
    std::copy_if(presets.begin(), presets.end(), std::back_inserter(out),
                 [&](const ColourPreset& p) { return p.id != id; });
    return out;
}

std::vector<ColourPreset> ColourPresetLibrary::renaming(const Uuid& id, const std::string& name,
                                                        const std::vector<ColourPreset>& presets) {
    const auto target = std::find_if(presets.begin(), presets.end(),
                                     [&](const ColourPreset& p) { return p.id == id; });
    if (target == presets.end()) return presets;
    std::unordered_set<std::string> taken;
    // The preset's own name does not count as taken, so renaming it to its current name does not
    // add a number.
    for (auto it = presets.begin(); it != presets.end(); ++it) {
        if (it != target) taken.insert(it->name);
    }
    std::string tidied = tidiedName(name, taken);
    if (tidied.empty()) return presets;
    auto out = presets;
    // The iterator belongs to the input list, so its position is used to reach the same preset in
    // the copy.
    out[std::size_t(target - presets.begin())].name = std::move(tidied);
    return out;
}

std::optional<ColourPreset> ColourPresetLibrary::matching(const std::optional<RGBA>& text,
                                                          const std::optional<RGBA>& highlight,
                                                          const std::optional<RGBA>& marker,
                                                          const std::vector<ColourPreset>& presets) {
    if (!text || !highlight) return std::nullopt;
    for (const auto& p : presets) {
        // Markers match when both are absent or both are present and equal. Comparing presence
        // first also ensures that p.marker holds a value before it is dereferenced.
        const bool markersMatch = p.marker.has_value() == marker.has_value() &&
                                  (!marker || sameOnGrid(*p.marker, *marker));
        if (sameOnGrid(p.text, *text) && sameOnGrid(p.highlight, *highlight) && markersMatch) return p;
    }
    return std::nullopt;
}

}  // namespace quillaro
