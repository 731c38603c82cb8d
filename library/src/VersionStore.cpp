#include "quillaro/library/VersionStore.h"

#include <algorithm>
#include <chrono>

#include "quillaro/core/Text.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionIndex.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/ScratchFiles.h"

namespace quillaro {

namespace {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& p) {
    return p.has_filename() ? p : p.parent_path();
}

LibraryDatabase indexOf(const VersionStore& store) {
    const auto root = withoutTrailingSeparator(store.root);
    return LibraryDatabase{root.parent_path() / LibraryDatabase::filename, root};
}

std::filesystem::path folderOf(const VersionStore& store, const std::string& identity) {
    return store.root / identity;
}

// A version's file, when its id can only name a file inside the script's folder: ids come back
// from callers such as the protocol server, and "../x" must not reach outside.
std::optional<std::filesystem::path> fileOf(const std::filesystem::path& folder, const std::string& id) {
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos ||
        id.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return folder / id;
}

std::string versionFileName(std::int64_t millis) { return std::to_string(millis) + ".txt"; }

// Puts the text in place under the first free name from millis on, without ever replacing a
// file: the text is written to a scratch file first, so no reader sees it half written, and then
// renamed without replacing. Its label waits in a side file until the index has its row, so a
// writer that dies in between leaves a version that is indexed with its own label. Runs under
// the library lock; gives the milliseconds of the name it took.
std::int64_t writeVersionFile(const std::filesystem::path& folder, std::int64_t millis, const std::string& text,
                              const std::string& label) {
    const auto scratch = folder / scratch::nameFor("snapshot");
    files::createExclusive(scratch, text);
    try {
        for (;; ++millis) {
            const auto name = versionFileName(millis);
            const auto labelFile = folder / VersionFilename::labelFileName(name);
            try {
                files::createExclusive(labelFile, label);
            } catch (const FileError& e) {
                if (!e.alreadyExists()) throw;
                continue;
            }
            try {
                files::moveNoReplace(scratch, folder / name);
                return millis;
            } catch (const FileError& e) {
                files::remove(labelFile);
                // A writer that doesn't take the lock saved this script in the same millisecond.
                if (!e.alreadyExists()) throw;
            }
        }
    } catch (...) {
        try {
            files::remove(scratch);
        } catch (const FileError&) {
        }
        throw;
    }
}

// Removes the label side files of a script's folder, once every version file there has its row.
void removeLabelFiles(const std::filesystem::path& folder) {
    try {
        for (const auto& name : files::listNames(folder)) {
            if (VersionFilename::isLabelFileName(name)) files::remove(folder / name);
        }
    } catch (const FileError&) {
    }
}

}  // namespace

VersionStore VersionStore::alongside(const ScriptLibrary& library) {
    return VersionStore{withoutTrailingSeparator(library.root()).parent_path() / ".versions"};
}

std::int64_t VersionStore::words(std::string_view text) { return versionWordCount(text); }

std::optional<ScriptVersion> VersionStore::snapshot(const std::string& text,
                                                    const std::filesystem::path& script,
                                                    const std::string& label) const {
    if (text::trimmingWhitespace(text).empty()) return std::nullopt;
    const FileLock lock = LibraryLock::hold(*this);
    const auto identity = ScriptIdentity::identifier(script);
    const auto folder = folderOf(*this, identity);
    if (!files::exists(folder)) files::createDirectories(folder);

    const auto existing = versions(script);
    const std::int64_t last = existing.empty() ? 0 : VersionFilename::millis(existing.front().date);
    const std::int64_t now = VersionFilename::millis(clock->wallNow());
    const std::int64_t millis = writeVersionFile(folder, std::max(now, last + 1), text, label);

    const ScriptVersion version{versionFileName(millis), Date(std::chrono::milliseconds(millis)), label,
                                words(text)};
    const auto index = indexOf(*this);
    index.add(version, identity);
    std::error_code ignored;  // a side file left behind is tidied by the next listing
    std::filesystem::remove(folder / VersionFilename::labelFileName(version.id), ignored);
    index.setCurrent(version.id, identity);
    return version;
}

std::vector<ScriptVersion> VersionStore::versions(const std::filesystem::path& script) const {
    try {
        const auto identity = ScriptIdentity::identifier(script);
        // With nobody writing right now, what a writer that died left here can go: once the
        // listing has indexed every version file, the label side files are no longer needed.
        const auto folder = folderOf(*this, identity);
        scratch::removeStale(folder);
        if (const auto lock = LibraryLock::tryHold(*this)) {
            auto listed = indexOf(*this).versions(identity);
            removeLabelFiles(folder);
            return listed;
        }
        return indexOf(*this).versions(identity);
    } catch (const std::exception&) {
        return {};
    }
}

void VersionStore::removeStaleScratchFiles() const {
    try {
        for (const auto& entry : files::list(root)) {
            if (!entry.isDirectory) continue;
            scratch::removeStale(entry.path);
            if (const auto lock = LibraryLock::tryHold(*this)) {
                indexOf(*this).versions(entry.name);
                removeLabelFiles(entry.path);
            }
        }
    } catch (const std::exception&) {
        // No history yet, or one that can't be read: nothing to tidy.
    }
}

ScriptVersion VersionStore::rename(const ScriptVersion& version, const std::string& label,
                                   const std::filesystem::path& script) const {
    const FileLock lock = LibraryLock::hold(*this);
    const auto trimmed = text::trimmingWhitespace(label);
    if (trimmed.empty()) return version;
    indexOf(*this).rename(version.id, ScriptIdentity::identifier(script), trimmed);
    auto renamed = version;
    renamed.label = trimmed;
    return renamed;
}

std::optional<std::string> VersionStore::read(const ScriptVersion& version,
                                              const std::filesystem::path& script) const {
    const auto file = fileOf(folderOf(*this, ScriptIdentity::identifier(script)), version.id);
    if (!file) return std::nullopt;
    return files::readText(*file);
}

void VersionStore::deleteVersion(const ScriptVersion& version, const std::filesystem::path& script) const {
    const FileLock lock = LibraryLock::hold(*this);
    const auto identity = ScriptIdentity::identifier(script);
    const auto file = fileOf(folderOf(*this, identity), version.id);
    if (file && files::exists(*file)) files::remove(*file);
    const auto index = indexOf(*this);
    if (index.current(identity) == version.id) index.setCurrent(std::nullopt, identity);
    index.remove(version.id, identity);
}

void VersionStore::discardHistory(const std::filesystem::path& script) const {
    const FileLock lock = LibraryLock::hold(*this);
    const auto identity = ScriptIdentity::identifier(script);
    const auto folder = folderOf(*this, identity);
    if (files::exists(folder)) files::removeAll(folder);
    indexOf(*this).removeAll(identity);
}

std::optional<Date> VersionStore::latestVersionDate(const std::filesystem::path& script) const {
    try {
        return indexOf(*this).latestDate(ScriptIdentity::identifier(script));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool VersionStore::differsFromLatest(const std::string& text, const std::filesystem::path& script) const {
    const auto all = versions(script);
    if (all.empty()) return false;
    const auto latest = read(all.front(), script);
    return latest && *latest != text;
}

std::optional<std::string> VersionStore::currentIdentifier(const std::filesystem::path& script) const {
    try {
        return indexOf(*this).current(ScriptIdentity::identifier(script));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<ScriptVersion> VersionStore::currentVersion(const std::filesystem::path& script) const {
    const auto id = currentIdentifier(script);
    if (!id) return std::nullopt;
    for (auto& version : versions(script)) {
        if (version.id == *id) return version;
    }
    return std::nullopt;
}

void VersionStore::markCurrent(const ScriptVersion& version, const std::filesystem::path& script) const {
    const FileLock lock = LibraryLock::hold(*this);
    indexOf(*this).setCurrent(version.id, ScriptIdentity::identifier(script));
}

void VersionStore::confirmCurrent(const std::string& text, const std::filesystem::path& script) const noexcept {
    try {
        const FileLock lock = LibraryLock::hold(*this);
        const auto identity = ScriptIdentity::identifier(script);
        const auto index = indexOf(*this);
        const auto id = index.current(identity);
        if (!id) return;
        const auto file = fileOf(folderOf(*this, identity), *id);
        const auto saved = file ? files::readText(*file) : std::nullopt;
        if (!saved || *saved != text) index.setCurrent(std::nullopt, identity);
    } catch (const std::exception&) {
        // Leaves the marker as it was.
    }
}

namespace ScriptText {

std::string appending(std::string_view addition, std::string_view existing) {
    std::string_view separator;
    if (!existing.empty() && !existing.ends_with("\n\n")) {
        separator = existing.ends_with('\n') ? "\n" : "\n\n";
    }
    std::string result;
    result.reserve(existing.size() + separator.size() + addition.size());
    result.append(existing).append(separator).append(addition);
    return result;
}

}  // namespace ScriptText

}  // namespace quillaro
