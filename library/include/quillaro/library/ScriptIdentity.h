#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillaro {

// The lasting identity of a script file: a UUID in its "id" tag, which survives renaming and
// moving. The identity names the script's folder of versions, so only a canonical UUID is ever
// accepted from a tag: anything else is treated as no identity.
struct ScriptIdentity {
    ScriptIdentity() = delete;

    // The file's identity (upper case), made and tagged on first request. A file that can't
    // carry tags gets a new identity on every request.
    static std::string identifier(const std::filesystem::path& scriptFile);
    // The identity the file already carries, without making one.
    static std::optional<std::string> existing(const std::filesystem::path& scriptFile);
};

}  // namespace quillaro
