#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillaro/platform/Error.h"

struct sqlite3;

namespace quillaro {

// One SQLite connection to a file shared by several processes: write-ahead log, a 3 s busy
// timeout and immediate transactions. Made, used and dropped within one call on one thread.
class Database {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // A value bound to a statement or read from a row; a blob column reads as Null.
    using Value = std::variant<std::string, std::int64_t, double, Null>;

    struct Row {
        std::vector<Value> values;

        std::string text(int column) const;                  // "" unless text
        std::optional<std::string> optionalText(int column) const;
        std::int64_t integer(int column) const;              // 0 unless an integer
        double real(int column) const;                       // an integer widened; else 0.0
    };

    class Failure : public Error {
    public:
        enum class Kind { cannotOpen, query };

        static Failure cannotOpen(const std::string& path);
        static Failure query(const std::string& sqliteMessage);

        Kind kind() const { return kind_; }
        // The file's path for cannotOpen, SQLite's message (or "no connection") for query.
        const std::string& detail() const { return detail_; }
        bool operator==(const Failure& other) const {
            return kind_ == other.kind_ && detail_ == other.detail_;
        }

    private:
        Failure(Kind kind, std::string detail, const std::string& message);
        Kind kind_;
        std::string detail_;
    };

    static constexpr int busyTimeoutMilliseconds = 3000;

    // Creates the parent folder when missing (its file-system error passes through unchanged),
    // then opens or creates the file. Throws Failure.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements without parameters or rows.
    void execute(const std::string& sql);
    // Runs the first statement of sql with values bound to ?1, ?2, … and collects its rows.
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& values = {});
    // As query, dropping the rows; gives the number of rows the last change touched.
    std::int64_t run(const std::string& sql, const std::vector<Value>& values = {});
    // Runs work inside BEGIN IMMEDIATE … COMMIT, rolling back when it throws or the commit fails.
    void transaction(const std::function<void()>& work);

private:
    [[noreturn]] void fail() const;
    sqlite3* handle_ = nullptr;
};

}  // namespace quillaro
