/*
 * Runs SQL over one SQLite connection, opened by the constructor and closed by the destructor.
 * Both run and plain queries go through query, which prepares, binds and steps a statement and
 * copies its rows out, so results outlive the statement. A failed prepare, step or script is
 * thrown as a Failure with the connection's own message. transaction puts a callback's calls on
 * the same connection between BEGIN IMMEDIATE and COMMIT.
 */
#include "quillaro/library/Database.h"

#include <sqlite3.h>

#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {

// Statements never outlive the call that prepared them.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement does nothing, so this also holds when preparing failed or gave
    // no statement.
    ~Statement() { sqlite3_finalize(stmt); }
};

// Null for a column outside the row as well as for a value of another type, so the Row getters
// need no checks of their own. The pointer reaches into the vector and ends with it.
template <class T>
const T* alternative(const std::vector<Database::Value>& values, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= values.size()) return nullptr;
    return std::get_if<T>(&values[static_cast<std::size_t>(column)]);
}

}  // namespace

std::string Database::Row::text(int column) const {
    const auto* s = alternative<std::string>(values, column);
    return s ? *s : std::string();
}

// Tells a missing or non-text value from an empty string, which text() answers alike.
std::optional<std::string> Database::Row::optionalText(int column) const {
    const auto* s = alternative<std::string>(values, column);
    if (!s) return std::nullopt;
    return *s;
}

std::int64_t Database::Row::integer(int column) const {
    const auto* i = alternative<std::int64_t>(values, column);
    return i ? *i : 0;
}

double Database::Row::real(int column) const {
    if (const auto* d = alternative<double>(values, column)) return *d;
    // An integer is widened, so a stored 3 reads as 3.0 instead of falling through to 0.
    if (const auto* i = alternative<std::int64_t>(values, column)) return static_cast<double>(*i);
    return 0.0;
}

Database::Failure::Failure(Kind kind, std::string detail, const std::string& message)
    : Error(message), kind_(kind), detail_(std::move(detail)) {}

Database::Failure Database::Failure::cannotOpen(const std::string& path) {
    return Failure(Kind::cannotOpen, path, "The database at " + path + " can't be opened.");
}

Database::Failure Database::Failure::query(const std::string& sqliteMessage) {
    return Failure(Kind::query, sqliteMessage, sqliteMessage);
}

Database::Database(const std::filesystem::path& file) {
    const auto folder = file.parent_path();
    // SQLite creates a missing file but not its folder. A bare file name has an empty parent and
    // needs none.
    if (!folder.empty()) files::createDirectories(folder);

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    handle_ = db;
    if (rc != SQLITE_OK || !db) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing null is harmless.
        sqlite3_close(db);
        handle_ = nullptr;
        throw Failure::cannotOpen(file.string());
    }
    // The timeout comes first: switching the journal mode needs a lock that another process
    // opening the same file may hold for a moment.
    sqlite3_busy_timeout(handle_, busyTimeoutMilliseconds);
    try {
        execute("PRAGMA journal_mode=WAL;");
    } catch (...) {
        // The destructor doesn't run for an object whose constructor throws, so the connection is
        // closed here.
        sqlite3_close(handle_);
        handle_ = nullptr;
        throw;
    }
}

Database::~Database() { sqlite3_close(handle_); }

// The message is that of the latest failed call on the connection, so this has to come before any
// other call on the handle.
void Database::fail() const {
    throw Failure::query(handle_ ? sqlite3_errmsg(handle_) : "no connection");
}

// Runs every statement in the string, while query prepares only the first and ignores the text
// after it.
void Database::execute(const std::string& sql) {
    if (!handle_ || sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
    }
}

// Values bind by position: the first goes to parameter 1. Rows come back only when the statement
// ran to its end; an error midway discards those already read.
std::vector<Database::Row> Database::query(const std::string& sql,
                                           const std::vector<Value>& values) {
    if (!handle_) fail();
    Statement statement;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement.stmt, nullptr) != SQLITE_OK) {
        fail();
    }
    // An empty statement (only a comment or white space) prepares to nothing and has no rows.
    if (!statement.stmt) return {};

    int position = 1;
    for (const auto& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    // The explicit length keeps zero bytes inside the text, and SQLITE_TRANSIENT
                    // makes SQLite take its own copy.
                    sqlite3_bind_text64(statement.stmt, position, v.data(), v.size(),
                                        SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    sqlite3_bind_int64(statement.stmt, position, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    sqlite3_bind_double(statement.stmt, position, v);
                } else {
                    sqlite3_bind_null(statement.stmt, position);
                }
            },
            value);
        ++position;
    }

    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement.stmt);
        Row row;
        row.values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement.stmt, c)) {
            case SQLITE_INTEGER:
                row.values.emplace_back(std::int64_t{sqlite3_column_int64(statement.stmt, c)});
                break;
            case SQLITE_FLOAT:
                row.values.emplace_back(sqlite3_column_double(statement.stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.stmt, c));
                // Asked after the text call, so the length is that of the UTF-8 form, zero bytes
                // inside it included.
                const int bytes = sqlite3_column_bytes(statement.stmt, c);
                row.values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(bytes)));
                break;
            }
            // Blobs land here too and read as Null.
            default:
                row.values.emplace_back(Null{});
            }
        }
        rows.push_back(std::move(row));
    }
    // The loop stops at any result but a row; only SQLITE_DONE means the statement finished. A
    // broken constraint or a lock held past the timeout shows up here.
    if (rc != SQLITE_DONE) fail();
    return rows;
}

std::int64_t Database::run(const std::string& sql, const std::vector<Value>& values) {
    query(sql, values);
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so the answer has meaning
    // only after one of those.
    return sqlite3_changes64(handle_);
}

// IMMEDIATE takes the write lock at the start, so what the work reads can't be changed by another
// writer before it writes. The work must not call transaction again, since SQLite refuses a BEGIN
// inside a transaction.
void Database::transaction(const std::function<void()>& work) {
    execute("BEGIN IMMEDIATE;");
    try {
        work();
        execute("COMMIT;");
    } catch (...) {
        // Called directly and not through execute, so a failing rollback can't replace the
        // exception being passed on.
        sqlite3_exec(handle_, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace quillaro
