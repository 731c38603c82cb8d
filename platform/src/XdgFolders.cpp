/*
 * Finds the user's base folders from the environment, with fixed places under the home folder as
 * the fallback. videos goes further: it reads user-dirs.dirs in the config folder and lets userDir
 * pick the entry out of its text.
 */
#include "quillaro/platform/XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace quillaro::xdg {
namespace {

std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as absent, so the callers take their fallback.
    if (!value || !*value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The shell-quoted value of user-dirs.dirs: double quotes with backslash escapes.
std::optional<std::string> unquoted(std::string_view v) {
    // The length check keeps a lone quote from serving as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            out += v[++i];
        } else if (v[i] == '"') {
            // A bare quote inside means that the value ended early, so the whole value is refused.
            return std::nullopt;
        } else {
            out += v[i];
        }
    }
    return out;
}

}  // namespace

std::filesystem::path home() {
    if (auto h = absoluteEnv("HOME")) return *h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::filesystem::path dataHome() {
    if (auto p = absoluteEnv("XDG_DATA_HOME")) return *p;
    return home() / ".local" / "share";
}

std::filesystem::path configHome() {
    if (auto p = absoluteEnv("XDG_CONFIG_HOME")) return *p;
    return home() / ".config";
}

// Returns the last usable entry for the name, since later lines replace earlier ones; malformed
// lines are skipped.
std::optional<std::filesystem::path> userDir(std::string_view text, std::string_view name,
                                             const std::filesystem::path& homeFolder) {
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != name) continue;
        auto value = unquoted(trimmed(line.substr(eq + 1)));
        if (!value) continue;
        // "$HOME/Films" gives "Films" below homeFolder, while "$HOMES/Films" is not taken for the
        // variable. The slashes must go because appending an absolute path would replace
        // homeFolder.
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/')) {
            std::string rest = value->substr(5);
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            found = rest.empty() ? homeFolder : homeFolder / rest;
        } else if (!value->empty() && value->front() == '/') {
            found = std::filesystem::path(*value);
        }
    }
    return found;
}

std::filesystem::path videos() {
    const auto homeFolder = home();
    std::ifstream file(configHome() / "user-dirs.dirs");
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        auto dir = userDir(text.str(), "XDG_VIDEOS_DIR", homeFolder);
        // An entry that points at the home folder itself marks the folder as disabled, so the
        // default is used. Appending "" gives both sides a trailing slash, so "/home/u" and
        // "/home/u/" compare equal.
        if (dir && (*dir / "").lexically_normal() != (homeFolder / "").lexically_normal()) return *dir;
    }
    return homeFolder / "Videos";
}

}  // namespace quillaro::xdg
