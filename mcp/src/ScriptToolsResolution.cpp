/*
 * Turns the identifiers that tools receive into paths and items inside the library. location()
 * checks the path, item() looks at what is there and gives it a normalised identifier, and
 * script() and folder() add the required kind. Refusals are thrown as invalid-params errors.
 */
#include "quillaro/mcp/ScriptTools.h"

#include <system_error>

#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const std::string& id, std::string_view phrase) {
    throw RPCError::invalidParams(mcptext::quoted(id, phrase));
}

// The path standardised and with its symbolic links resolved, as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

// The identifier of a resolved location under the resolved root: the same paths that the
// confinement check compared, so a root reached through a link still names its own items.
std::string identifierUnder(const fs::path& root, const fs::path& target) {
    const std::string& r = root.native();
    const std::string& t = target.native();
    // Equal lengths mean the target is the root, whose identifier is empty. Otherwise the root and
    // one separator are cut: /lib and /lib/a/b give a/b. A root of / is itself the separator, so
    // only one character goes.
    if (t.size() == r.size()) return {};
    return t.substr(r == "/" ? 1 : r.size() + 1);
}

}  // namespace

fs::path ScriptTools::location(const std::string& id) const {
    if (id.starts_with('/') || id.find('\0') != std::string::npos) refuse(id, mcptext::notInside);
    fs::path relative;
    std::size_t start = 0;
    // Rebuilds the path from its components, dropping empty ones and single dots: a//./b becomes
    // a/b. An empty id, or a lone dot, leaves relative empty, which stands for the root.
    while (start <= id.size()) {
        const std::size_t end = std::min(id.find('/', start), id.size());
        const std::string_view component = std::string_view(id).substr(start, end - start);
        if (component == "..") refuse(id, mcptext::notInside);
        if (!component.empty() && component != ".") relative /= component;
        start = end + 1;
    }
    const fs::path root = resolved(library.root());
    const fs::path target = relative.empty() ? root : resolved(root / relative);
    const std::string& r = root.native();
    const std::string& t = target.native();
    // The character after the root must be a separator; on the prefix alone /library/x would pass
    // for a root of /lib. Links are resolved before this comparison, so a link that leads out of
    // the library is refused as well.
    const bool inside = t == r || (t.size() > r.size() && t.starts_with(r) && (r == "/" || t[r.size()] == '/'));
    if (!inside) refuse(id, mcptext::notInside);
    return target;
}

ScriptItem ScriptTools::item(const std::string& id) const {
    const fs::path target = location(id);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (!fs::exists(status)) throw RPCError::invalidParams(mcptext::nothingAt(id));
    const std::string ownID = identifierUnder(resolved(library.root()), target);
    if (fs::is_directory(status)) {
        return ScriptItem(ownID, target.filename().string(), ScriptItem::Kind::folder);
    }
    if (target.extension().string() != "." + std::string(ScriptLibrary::fileExtension)) {
        refuse(id, mcptext::notAScript);
    }
    return ScriptItem(ownID, target.stem().string(), ScriptItem::Kind::script);
}

ScriptItem ScriptTools::script(const std::string& id) const {
    ScriptItem found = item(id);
    if (found.isFolder()) refuse(id, mcptext::folderNotScript);
    return found;
}

std::optional<std::string> ScriptTools::folder(const std::optional<std::string>& id) const {
    if (!id) return std::nullopt;
    ScriptItem found = item(*id);
    if (!found.isFolder()) refuse(*id, mcptext::scriptNotFolder);
    return found.id;
}

fs::path ScriptTools::locationOf(const ScriptItem& item) const {
    // Joining an empty id would add a trailing separator, so the root is returned as it is.
    return item.id.empty() ? library.root() : library.root() / item.id;
}

}  // namespace quillaro
