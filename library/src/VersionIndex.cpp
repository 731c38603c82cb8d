/*
 * Keeps an SQLite index of the version files on disk. versions() and latestDate() first run
 * syncFolder(), which adds rows for files that have none, and then answer from the table. The sync
 * never deletes, so the row of a vanished file stays until remove() or removeAll(). A row removed
 * while its file is still in the folder comes back at the next sync, so the file has to go first.
 * Which version is current is kept in a second table that the sync doesn't touch.
 */
#include "quillaro/library/VersionIndex.h"

#include <algorithm>

#include "quillaro/library/Database.h"
#include "ScriptVersionDates.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

// Run at every opening, which IF NOT EXISTS makes harmless to existing tables. The key (script_id,
// file) allows one row per version file, and both kinds of insert below depend on it.
const char* const LibraryDatabase::schema =
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS versions (\n"
    "  script_id TEXT NOT NULL,\n"
    "  file      TEXT NOT NULL,\n"
    "  label     TEXT NOT NULL,\n"
    "  saved_at  REAL NOT NULL,\n"
    "  words     INTEGER NOT NULL,\n"
    "  PRIMARY KEY (script_id, file)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS versions_by_script ON versions (script_id, saved_at DESC);\n"
    "CREATE TABLE IF NOT EXISTS script_state (\n"
    "  script_id    TEXT PRIMARY KEY,\n"
    "  current_file TEXT\n"
    ");";

namespace {

// The file name breaks ties, so versions with the same time list in a fixed order.
constexpr const char* listSql =
    "SELECT file, label, saved_at, words FROM versions WHERE script_id = ?1 "
    "ORDER BY saved_at DESC, file DESC;";
constexpr const char* knownFilesSql = "SELECT file FROM versions WHERE script_id = ?1;";
// For the sync: a row that another process added since the check stays as it is.
constexpr const char* insertIgnoreSql =
    "INSERT OR IGNORE INTO versions (script_id, file, label, saved_at, words)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5);";
constexpr const char* latestSql = "SELECT MAX(saved_at) FROM versions WHERE script_id = ?1;";
constexpr const char* currentSql = "SELECT current_file FROM script_state WHERE script_id = ?1;";
// For add(): the caller's label and word count replace a row that a sync has already made for the
// file.
constexpr const char* insertReplaceSql =
    "INSERT OR REPLACE INTO versions (script_id, file, label, saved_at, words)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5);";
constexpr const char* renameSql = "UPDATE versions SET label = ?3 WHERE script_id = ?1 AND file = ?2;";
constexpr const char* removeSql = "DELETE FROM versions WHERE script_id = ?1 AND file = ?2;";
constexpr const char* removeAllSql = "DELETE FROM versions WHERE script_id = ?1;";
constexpr const char* clearCurrentSql = "DELETE FROM script_state WHERE script_id = ?1;";
constexpr const char* setCurrentSql =
    "INSERT OR REPLACE INTO script_state (script_id, current_file) VALUES (?1, ?2);";

constexpr std::string_view txt = ".txt";



// A bare ".txt" passes, but both parsers then refuse its empty stem. Label files end in ".label"
// and are passed over here.
bool endsWithTxt(const std::string& name) {
    return name.size() >= txt.size() && name.compare(name.size() - txt.size(), txt.size(), txt) == 0;
}

// The index, opened with its tables in place.
struct Index {
    Database db;
    explicit Index(const std::filesystem::path& url) : db(url) { db.execute(LibraryDatabase::schema); }
};

struct Unindexed {
    std::string name;
    Date date;
    std::string label;
    std::int64_t words = 0;
};

// Indexes the version files of the script's folder that have no row yet; names that don't date
// a version are left alone and looked at again next time.
void syncFolder(Database& db, const std::filesystem::path& versionsRoot, const std::string& scriptId) {
    const auto folder = versionsRoot / scriptId;
    std::vector<std::string> listed;
    try {
        listed = files::listNames(folder);
    } catch (const FileError&) {
        return;  // no folder yet, or unreadable: nothing to index
    }

    std::vector<std::string> known;
    for (const auto& row : db.query(knownFilesSql, {scriptId})) known.push_back(row.text(0));
    // binary_search below needs the names in this order.
    std::sort(known.begin(), known.end());

    std::vector<Unindexed> missing;
    for (auto& name : listed) {
        if (!endsWithTxt(name) || std::binary_search(known.begin(), known.end(), name)) continue;
        // Two forms of name are known: "1700000000123__Draft.txt" carries its label, while
        // "1700000000123.txt" has only the date and is tried second.
        if (auto older = VersionFilename::parse(name)) {
            missing.push_back({std::move(name), older->date, std::move(older->label)});
        } else if (auto date = VersionFilename::parseMillisStem(
                       std::string_view(name).substr(0, name.size() - txt.size()))) {
            // A writer that ended before it added the row left the label beside the file.
            auto label = files::readText(folder / VersionFilename::labelFileName(name));
            // The label has to be read before this line, which moves the name away. Without a
            // label file the row says "Saved".
            missing.push_back({std::move(name), *date, label.value_or("Saved")});
        }
    }
    if (missing.empty()) return;

    // Read before taking the write lock, so the other process waits only for the inserts.
    for (auto& file : missing) {
        // A file that yields no text is still indexed, with 0 words.
        file.words = versionWordCount(files::readText(folder / file.name).value_or(std::string()));
    }
    db.transaction([&] {
        for (const auto& file : missing) {
            db.run(insertIgnoreSql, {scriptId, file.name, file.label,
                                     json::secondsSince1970(file.date), file.words});
        }
    });
}

}  // namespace

std::vector<ScriptVersion> LibraryDatabase::versions(const std::string& scriptId) const {
    Index index(url);
    syncFolder(index.db, versionsRoot, scriptId);
    std::vector<ScriptVersion> result;
    for (const auto& row : index.db.query(listSql, {scriptId})) {
        // A row another program wrote with an impossible date lists at 1970.
        const auto date = versionDateFromSeconds(row.real(2));
        result.push_back({row.text(0), date.value_or(Date()), row.text(1), row.integer(3)});
    }
    return result;
}

std::optional<Date> LibraryDatabase::latestDate(const std::string& scriptId) const {
    Index index(url);
    syncFolder(index.db, versionsRoot, scriptId);
    const auto rows = index.db.query(latestSql, {scriptId});
    if (rows.empty() || rows.front().values.empty()) return std::nullopt;
    const auto& value = rows.front().values.front();
    // MAX over no rows still returns one row, holding NULL, so a script without versions is
    // recognised by the value's type and not by an empty result.
    if (!std::holds_alternative<double>(value) && !std::holds_alternative<std::int64_t>(value)) {
        return std::nullopt;
    }
    const double seconds = rows.front().real(0);
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0)) return std::nullopt;
    return versionDateFromSeconds(seconds);
}

std::optional<std::string> LibraryDatabase::current(const std::string& scriptId) const {
    Index index(url);
    // No sync is needed: the current file comes from script_state, which only setCurrent() and
    // removeAll() change.
    const auto rows = index.db.query(currentSql, {scriptId});
    if (rows.empty()) return std::nullopt;
    return rows.front().optionalText(0);
}

void LibraryDatabase::add(const ScriptVersion& version, const std::string& scriptId) const {
    Index index(url);
    index.db.run(insertReplaceSql, {scriptId, version.id, version.label,
                                    json::secondsSince1970(version.date), version.words});
}

void LibraryDatabase::rename(const std::string& file, const std::string& scriptId,
                             const std::string& label) const {
    Index index(url);
    // Changes the label in the index alone; the file keeps its name. Where the file has no row
    // yet, nothing is updated.
    index.db.run(renameSql, {scriptId, file, label});
}

void LibraryDatabase::remove(const std::string& file, const std::string& scriptId) const {
    Index index(url);
    index.db.run(removeSql, {scriptId, file});
}

void LibraryDatabase::removeAll(const std::string& scriptId) const {
    Index index(url);
    // One transaction, so a script can't lose its versions and still have a current one recorded.
    index.db.transaction([&] {
        index.db.run(removeAllSql, {scriptId});
        index.db.run(clearCurrentSql, {scriptId});
    });
}

void LibraryDatabase::setCurrent(const std::optional<std::string>& file,
                                 const std::string& scriptId) const {
    Index index(url);
    if (file) {
        index.db.run(setCurrentSql, {scriptId, *file});
    } else {
        // No current version is stored as no row, which current() reads back as nothing.
        index.db.run(clearCurrentSql, {scriptId});
    }
}

}  // namespace quillaro
